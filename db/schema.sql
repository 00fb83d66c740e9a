-- Tables the Quillon console reads and writes (SQLite).
-- Text is compared case-insensitively as on SQL Server (codes and names COLLATE NOCASE).
-- Dates are TEXT 'yyyy-MM-dd HH:mm:ss', so comparisons and max() order them.
-- The text stamps (Updatedate of [Group], GroupPrivilege, 报销审批路径设置 and
-- 报销审批路径) hold the writers' text 'YYYY/MM/DD HH:mm:SS'.
-- Rights and links are keyed by names and codes only: no foreign keys, no triggers.

------------------------------------------------------------------------
-- Organisation of the suite (maintained by other programs; read here)
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS 职能部门类别 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    部门类别代号  TEXT COLLATE NOCASE NOT NULL,
    部门类别名称  TEXT COLLATE NOCASE,
    终止日期      TEXT
);
CREATE INDEX IF NOT EXISTS IX_职能部门类别_代号 ON 职能部门类别 (部门类别代号);

CREATE TABLE IF NOT EXISTS 职能部门new (
    职能部门ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    职能部门编号    TEXT COLLATE NOCASE NOT NULL,
    职能部门名称    TEXT COLLATE NOCASE,
    职能部门类别代号 TEXT COLLATE NOCASE,
    终止日期        TEXT,
    序号            INTEGER,
    显示协调位置    INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_职能部门new_编号 ON 职能部门new (职能部门编号);

-- Dated parent links; the current parent is the row with the latest 起始日期.
CREATE TABLE IF NOT EXISTS 上级部门new (
    职能部门编号  TEXT COLLATE NOCASE NOT NULL,
    上级部门编号  TEXT COLLATE NOCASE,
    起始日期      TEXT,
    终止日期      TEXT
);
-- No index led by 职能部门编号 here. The department tree joins its departments to the
-- derived table of current links; SQLite can only search that table through an index
-- it builds itself, and with such an index on the links, statistics (ANALYZE, PRAGMA
-- optimize) make it guess the derived table tiny and scan it once per department:
-- quadratic. Without one, every plan, with or without statistics, builds that index.
DROP INDEX IF EXISTS IX_上级部门new_部门;

CREATE TABLE IF NOT EXISTS 岗位属性 (
    岗位属性      TEXT COLLATE NOCASE NOT NULL,
    岗位属性名称  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_岗位属性_代号 ON 岗位属性 (岗位属性);

CREATE TABLE IF NOT EXISTS 岗位类别 (
    岗位类别编号  TEXT COLLATE NOCASE NOT NULL,
    岗位类别名称  TEXT COLLATE NOCASE,
    岗位属性      TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_岗位类别_编号 ON 岗位类别 (岗位类别编号);

CREATE TABLE IF NOT EXISTS 岗位信息new (
    岗位代号      TEXT COLLATE NOCASE NOT NULL,
    岗位名称      TEXT COLLATE NOCASE,
    职能部门代号  TEXT COLLATE NOCASE,
    岗位类别代号  TEXT COLLATE NOCASE,
    工号          TEXT COLLATE NOCASE,
    主要职责      TEXT,
    起始日期      TEXT,
    终止日期      TEXT,
    备注          TEXT,
    非本部门制单  INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_岗位信息new_代号 ON 岗位信息new (岗位代号);
CREATE INDEX IF NOT EXISTS IX_岗位信息new_部门 ON 岗位信息new (职能部门代号);
CREATE INDEX IF NOT EXISTS IX_岗位信息new_工号 ON 岗位信息new (工号);

CREATE TABLE IF NOT EXISTS 岗位员工new (
    岗位代号  TEXT COLLATE NOCASE NOT NULL,
    员工代号  TEXT COLLATE NOCASE NOT NULL,
    主要岗位  INTEGER,
    入岗日期  TEXT,
    离岗日期  TEXT
);
CREATE INDEX IF NOT EXISTS IX_岗位员工new_员工 ON 岗位员工new (员工代号);
CREATE INDEX IF NOT EXISTS IX_岗位员工new_岗位 ON 岗位员工new (岗位代号);

CREATE TABLE IF NOT EXISTS 员工档案 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    工号      TEXT COLLATE NOCASE NOT NULL,
    姓名      TEXT COLLATE NOCASE,
    帐号密码  TEXT,
    离职日期  TEXT,
    岗位编号  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_员工档案_工号 ON 员工档案 (工号);
CREATE INDEX IF NOT EXISTS IX_员工档案_姓名 ON 员工档案 (姓名);

CREATE TABLE IF NOT EXISTS 合同信息 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    合同编号  TEXT COLLATE NOCASE,
    合同名称  TEXT COLLATE NOCASE,
    合同类型  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_合同信息_类型 ON 合同信息 (合同类型);

CREATE TABLE IF NOT EXISTS 数据提供 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    提供数据编号  TEXT COLLATE NOCASE,
    提供数据名称  TEXT COLLATE NOCASE
);

------------------------------------------------------------------------
-- Menu rights
------------------------------------------------------------------------

-- One row per program (SuperiorModuleID NULL) and per menu command.
CREATE TABLE IF NOT EXISTS ApplicationModule (
    UniqueID            INTEGER PRIMARY KEY AUTOINCREMENT,
    SuperiorModuleID    TEXT COLLATE NOCASE,
    Name                TEXT COLLATE NOCASE,
    ApplicationModuleID TEXT COLLATE NOCASE,
    Memo                TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_ApplicationModule_Memo ON ApplicationModule (Memo, Name);

CREATE TABLE IF NOT EXISTS [Group] (
    UniqueID   INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID    TEXT COLLATE NOCASE NOT NULL,
    GroupName  TEXT COLLATE NOCASE,
    Memo       TEXT,
    CzyDH      TEXT COLLATE NOCASE,
    Updatedate TEXT,
    FileLevel  INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_Group_GroupID ON [Group] (GroupID);
CREATE UNIQUE INDEX IF NOT EXISTS UX_Group_GroupName ON [Group] (GroupName);

CREATE TABLE IF NOT EXISTS GroupPrivilege (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID    TEXT COLLATE NOCASE,
    FormName   TEXT COLLATE NOCASE,
    Memo       TEXT COLLATE NOCASE,
    Popedom    INTEGER,
    czydh      TEXT COLLATE NOCASE,
    updatedate TEXT
);
CREATE INDEX IF NOT EXISTS IX_GroupPrivilege_Group ON GroupPrivilege (GroupID, Memo, FormName);

CREATE TABLE IF NOT EXISTS 岗位权限设置 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    组代号    TEXT COLLATE NOCASE,
    岗位代号  TEXT COLLATE NOCASE,
    授权      INTEGER
);
CREATE INDEX IF NOT EXISTS IX_岗位权限设置_组 ON 岗位权限设置 (组代号);
CREATE INDEX IF NOT EXISTS IX_岗位权限设置_岗位 ON 岗位权限设置 (岗位代号);

------------------------------------------------------------------------
-- Special approval rights, cross-department makers, office grants
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS 专项审核权限表 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    类型      TEXT COLLATE NOCASE,
    部门代号  TEXT COLLATE NOCASE,
    岗位代号  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_专项审核权限表_类型 ON 专项审核权限表 (类型);

CREATE TABLE IF NOT EXISTS 报销部门设置 (
    岗位编号  TEXT COLLATE NOCASE,
    部门编号  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_报销部门设置_岗位 ON 报销部门设置 (岗位编号, 部门编号);
-- A maker has each department once.
CREATE UNIQUE INDEX IF NOT EXISTS UX_报销部门设置_部门 ON 报销部门设置 (岗位编号, 部门编号);

CREATE TABLE IF NOT EXISTS 授权小区 (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    工号        TEXT COLLATE NOCASE,
    管理处代号  TEXT COLLATE NOCASE,
    CzyDH       TEXT COLLATE NOCASE,
    Updatedate  TEXT
);
CREATE INDEX IF NOT EXISTS IX_授权小区_工号 ON 授权小区 (工号, 管理处代号);
CREATE UNIQUE INDEX IF NOT EXISTS UX_授权小区_管理处 ON 授权小区 (工号, 管理处代号);

------------------------------------------------------------------------
-- Approval workflows
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS 报销审批路径设置 (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    审批路径代号     TEXT COLLATE NOCASE,
    审批路径名称     TEXT COLLATE NOCASE,
    报销部门类别代号 TEXT COLLATE NOCASE,
    报销类别         TEXT COLLATE NOCASE,
    金额下限         REAL,
    金额上限         REAL,
    起始日期         TEXT,
    终止日期         TEXT,
    本部门主管审批   INTEGER,
    本部门审批岗位   TEXT COLLATE NOCASE,
    层次             TEXT,
    备注             TEXT,
    CzyDH            TEXT COLLATE NOCASE,
    Updatedate       TEXT
);
-- An ended path's code may be used again: the code is unique among the paths in force.
CREATE UNIQUE INDEX IF NOT EXISTS UX_报销审批路径设置_代号 ON 报销审批路径设置 (审批路径代号) WHERE 终止日期 IS NULL;
CREATE INDEX IF NOT EXISTS IX_报销审批路径设置_类别 ON 报销审批路径设置 (报销部门类别代号);

CREATE TABLE IF NOT EXISTS 报销审批路径 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    报销审批ID    INTEGER,
    审批环节序号  INTEGER,
    部门代号      TEXT COLLATE NOCASE,
    岗位代号      TEXT COLLATE NOCASE,
    层次          TEXT,
    起始日期      TEXT,
    终止日期      TEXT,
    备注          TEXT,
    CzyDH         TEXT COLLATE NOCASE,
    Updatedate    TEXT
);
CREATE INDEX IF NOT EXISTS IX_报销审批路径_路径 ON 报销审批路径 (报销审批ID, 审批环节序号);

CREATE TABLE IF NOT EXISTS 签报流程 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    流程代号  TEXT COLLATE NOCASE NOT NULL,
    流程名称  TEXT COLLATE NOCASE,
    签报类别  TEXT COLLATE NOCASE,
    部门类别  TEXT COLLATE NOCASE,
    设置日期  TEXT,
    终止日期  TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_签报流程_代号 ON 签报流程 (流程代号);
CREATE INDEX IF NOT EXISTS IX_签报流程_类别 ON 签报流程 (签报类别);

CREATE TABLE IF NOT EXISTS 签报流程设置 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    流程代号      TEXT COLLATE NOCASE,
    部门编号      TEXT COLLATE NOCASE,
    岗位编号      TEXT COLLATE NOCASE,
    顺序          INTEGER,
    备注          TEXT,
    签报类型名称  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_签报流程设置_流程 ON 签报流程设置 (流程代号, 顺序);

CREATE TABLE IF NOT EXISTS 奖金类审批流程设置 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    编号      TEXT COLLATE NOCASE NOT NULL,
    提交部门  TEXT COLLATE NOCASE,
    流水号    INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_奖金类审批流程设置_编号 ON 奖金类审批流程设置 (编号);

CREATE TABLE IF NOT EXISTS 奖金类审批流程详细 (
    ID    INTEGER PRIMARY KEY AUTOINCREMENT,
    编号  TEXT COLLATE NOCASE,
    序    INTEGER,
    部门  TEXT COLLATE NOCASE,
    岗位  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_奖金类审批流程详细_编号 ON 奖金类审批流程详细 (编号, 序);

------------------------------------------------------------------------
-- Management offices and expense categories
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS 设置管理处 (
    GYD_ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    GYD_DH          TEXT COLLATE NOCASE,
    GYD_Name        TEXT COLLATE NOCASE,
    GYD_Name_eng    TEXT COLLATE NOCASE,
    GYD_fzrName     TEXT COLLATE NOCASE,
    办公地址_eng    TEXT,
    GYD_tel         TEXT,
    GYD_wxtel       TEXT,
    对应部门代号    TEXT COLLATE NOCASE,
    传真            TEXT,
    联系电话1       TEXT,
    联系电话2       TEXT,
    管理处基本情况  TEXT,
    开始日期        TEXT,
    终止日期        TEXT,
    办公地址        TEXT,
    单位名称        TEXT COLLATE NOCASE,
    开户银行        TEXT COLLATE NOCASE,
    银行账号        TEXT,
    结帐差额基数    REAL,
    czydh           TEXT COLLATE NOCASE,
    Updatedate      TEXT,
    商用物业        INTEGER,
    接口调用        INTEGER,
    编号字          TEXT COLLATE NOCASE,
    起始编号        INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_设置管理处_DH ON 设置管理处 (GYD_DH);
CREATE UNIQUE INDEX IF NOT EXISTS UX_设置管理处_编号字 ON 设置管理处 (编号字);
CREATE INDEX IF NOT EXISTS IX_设置管理处_部门 ON 设置管理处 (对应部门代号);

CREATE TABLE IF NOT EXISTS 科目类别 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    类别      TEXT COLLATE NOCASE,
    税额科目  TEXT COLLATE NOCASE,
    终止      INTEGER DEFAULT 0
);
-- The name is the category's key (subjects, links and reimbursement paths hold it):
-- one category per name, ended or not.
CREATE UNIQUE INDEX IF NOT EXISTS UX_科目类别_类别 ON 科目类别 (类别);

------------------------------------------------------------------------
-- Contract settings and the using departments of document names
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS 文件使用部门设置 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    文件编号  TEXT COLLATE NOCASE,
    部门      TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_文件使用部门设置_文件 ON 文件使用部门设置 (文件编号);

CREATE TABLE IF NOT EXISTS 合同类型 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    合同类型编号  TEXT COLLATE NOCASE NOT NULL,
    合同类型      TEXT COLLATE NOCASE,
    合同类别      TEXT COLLATE NOCASE,
    字            TEXT COLLATE NOCASE,
    对应科目      TEXT COLLATE NOCASE,
    公用          INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_合同类型_编号 ON 合同类型 (合同类型编号);

CREATE TABLE IF NOT EXISTS 合同使用部门设置 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    合同类型编号  TEXT COLLATE NOCASE,
    部门          TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_合同使用部门设置_类型 ON 合同使用部门设置 (合同类型编号);

CREATE TABLE IF NOT EXISTS 合同会签路径覆盖范围 (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    合同会签路径编号  TEXT COLLATE NOCASE,
    部门编号          TEXT COLLATE NOCASE,
    开始日期          TEXT DEFAULT (strftime('%Y-%m-%d 00:00:00', 'now', 'localtime')),
    终止日期          TEXT
);
CREATE INDEX IF NOT EXISTS IX_合同会签路径覆盖范围_路径 ON 合同会签路径覆盖范围 (合同会签路径编号);

CREATE TABLE IF NOT EXISTS 合同事务处理人覆盖部门 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    处理人ID  INTEGER,
    部门      TEXT COLLATE NOCASE,
    开始日期  TEXT DEFAULT (strftime('%Y-%m-%d 00:00:00', 'now', 'localtime')),
    终止日期  TEXT
);
CREATE INDEX IF NOT EXISTS IX_合同事务处理人覆盖部门_处理人 ON 合同事务处理人覆盖部门 (处理人ID);

CREATE TABLE IF NOT EXISTS 合同事务处理人合同类型授权 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    处理人ID  INTEGER,
    合同类型  TEXT COLLATE NOCASE,
    开始日期  TEXT,
    终止日期  TEXT
);
CREATE INDEX IF NOT EXISTS IX_合同事务处理人合同类型授权_处理人 ON 合同事务处理人合同类型授权 (处理人ID);
-- Management offices: the edit lock of an office, one row per office
CREATE TABLE IF NOT EXISTS 房产信息编辑设定 (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处      TEXT COLLATE NOCASE,
    锁定        INTEGER,
    日期        TEXT,
    设置人      TEXT,
    CzyDH       TEXT COLLATE NOCASE,
    UpdateDate  TEXT
);
CREATE INDEX IF NOT EXISTS IX_房产信息编辑设定_管理处 ON 房产信息编辑设定 (管理处);
-- Charge items and the subjects of expense categories
CREATE TABLE IF NOT EXISTS 科目类别对应科目 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    类别      TEXT COLLATE NOCASE,
    科目代号  TEXT COLLATE NOCASE,
    科目名称  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_科目类别对应科目_类别 ON 科目类别对应科目 (类别);
CREATE UNIQUE INDEX IF NOT EXISTS UX_科目类别对应科目_科目 ON 科目类别对应科目 (类别, 科目代号);

CREATE TABLE IF NOT EXISTS SetupSFXM (
    DH        TEXT COLLATE NOCASE NOT NULL,
    XM        TEXT COLLATE NOCASE NOT NULL,
    bz        TEXT,
    对应科目  TEXT COLLATE NOCASE,
    显示名称  TEXT COLLATE NOCASE,
    收费类别  TEXT COLLATE NOCASE,
    票据类型  TEXT COLLATE NOCASE,
    税率      REAL,
    应税科目  TEXT COLLATE NOCASE,
    押金      INTEGER NOT NULL DEFAULT 0,
    终止日期  TEXT,
    CONSTRAINT UQ_SetupSFXM_DH UNIQUE (DH)
);

------------------------------------------------------------------------
-- Accounting subjects (the chart of accounts; the budget window reads it)
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS 财务科目 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    科目代号      TEXT COLLATE NOCASE NOT NULL,
    科目名称      TEXT COLLATE NOCASE,
    上级科目代号  TEXT COLLATE NOCASE,
    预算          INTEGER DEFAULT 1,
    非预算        INTEGER DEFAULT 0,
    其他          INTEGER DEFAULT 0,
    支出项        INTEGER DEFAULT 0,
    费用类别      TEXT COLLATE NOCASE,
    备注          TEXT,
    CzyDH         TEXT COLLATE NOCASE,
    Updatedate    TEXT,
    终止日期      TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_财务科目_代号 ON 财务科目 (科目代号);

------------------------------------------------------------------------
-- Budget plan system
------------------------------------------------------------------------

-- updatedate holds the writers' text 'YYYY/MM/DD HH:mm:SS'; 起始日期 and 终止日期 are dates.
CREATE TABLE IF NOT EXISTS 预算体系索引 (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    体系编号         TEXT COLLATE NOCASE,
    体系名称         TEXT COLLATE NOCASE,
    预算计划字       TEXT COLLATE NOCASE,
    部门类别代号     TEXT COLLATE NOCASE,
    预算类型         TEXT COLLATE NOCASE,
    预算控制         TEXT COLLATE NOCASE,
    备注             TEXT,
    起始日期         TEXT,
    updatedate       TEXT,
    CzyDH            TEXT COLLATE NOCASE,
    终止日期         TEXT,
    平行审批         INTEGER,
    利润计算公式     TEXT,
    利润计算对应科目 TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_预算体系索引_编号 ON 预算体系索引 (体系编号);
-- A system's code and its name are each unique, terminated systems included.
CREATE UNIQUE INDEX IF NOT EXISTS UX_预算体系索引_编号 ON 预算体系索引 (体系编号);
CREATE UNIQUE INDEX IF NOT EXISTS UX_预算体系索引_名称 ON 预算体系索引 (体系名称);

CREATE TABLE IF NOT EXISTS 预算体系明细表 (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    体系ID           INTEGER,
    明细科目代号     TEXT COLLATE NOCASE,
    科目名称         TEXT COLLATE NOCASE,
    是否有公式       INTEGER,
    数据来源         TEXT COLLATE NOCASE,
    对应数据名称     TEXT COLLATE NOCASE,
    对应数据代号     TEXT COLLATE NOCASE,
    月度预算输入方式 TEXT COLLATE NOCASE,
    备注             TEXT,
    起始日期         TEXT,
    updatedate       TEXT,
    CzyDH            TEXT COLLATE NOCASE,
    序               INTEGER,
    终止日期         TEXT
);
CREATE INDEX IF NOT EXISTS IX_预算体系明细表_体系 ON 预算体系明细表 (体系ID, 序);

CREATE TABLE IF NOT EXISTS 公式表 (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    体系明细ID  INTEGER,
    公式        TEXT,
    起始日期    TEXT,
    updatedate  TEXT,
    CzyDH       TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_公式表_明细 ON 公式表 (体系明细ID);

CREATE TABLE IF NOT EXISTS 预算审核路径设置 (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    体系ID      INTEGER,
    环节序号    INTEGER,
    部门编号    TEXT COLLATE NOCASE,
    岗位编号    TEXT COLLATE NOCASE,
    起始日期    TEXT,
    终止日期    TEXT,
    备注        TEXT,
    CzyDH       TEXT COLLATE NOCASE,
    updatedate  TEXT
);
CREATE INDEX IF NOT EXISTS IX_预算审核路径设置_体系 ON 预算审核路径设置 (体系ID, 环节序号);

-- Adjustment approval paths by amount band and category; a path names its system by 体系编号.
CREATE TABLE IF NOT EXISTS 预算调整审批路径设置 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    体系编号      TEXT COLLATE NOCASE,
    审批路径编号  TEXT COLLATE NOCASE,
    审批路径名称  TEXT COLLATE NOCASE,
    上限          REAL,
    下限          REAL,
    科目类别      TEXT COLLATE NOCASE,
    设置日期      TEXT,
    终止日期      TEXT,
    说明          TEXT
);
CREATE INDEX IF NOT EXISTS IX_预算调整审批路径设置_编号 ON 预算调整审批路径设置 (审批路径编号);
CREATE INDEX IF NOT EXISTS IX_预算调整审批路径设置_体系 ON 预算调整审批路径设置 (体系编号);
-- A path code names one path, whatever its system and whether it is terminated.
CREATE UNIQUE INDEX IF NOT EXISTS UX_预算调整审批路径设置_编号 ON 预算调整审批路径设置 (审批路径编号);

CREATE TABLE IF NOT EXISTS 预算调整审批路径 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    审批路径编号  TEXT COLLATE NOCASE,
    审批序号      INTEGER,
    部门编号      TEXT COLLATE NOCASE,
    岗位编号      TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_预算调整审批路径_路径 ON 预算调整审批路径 (审批路径编号, 审批序号);

CREATE TABLE IF NOT EXISTS 预算调整科目类别 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    科目类别  TEXT COLLATE NOCASE NOT NULL,
    说明      TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_预算调整科目类别_类别 ON 预算调整科目类别 (科目类别);

------------------------------------------------------------------------
-- Administrative documents: types, names, number rules, routing steps,
-- attachment and page templates, urgency time bands
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS XZ文件类型 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    类型编号  TEXT COLLATE NOCASE,
    类型名称  TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_XZ文件类型_编号 ON XZ文件类型 (类型编号);

-- 修改路径 and 部门主管审批 belong to the routing window, 印章名称 to the seal-use
-- window; 撤消日期 is set by other programs of the suite.
CREATE TABLE IF NOT EXISTS XZ文件名称 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    文件编号      TEXT COLLATE NOCASE NOT NULL,
    文件名称      TEXT COLLATE NOCASE,
    文件类型      TEXT COLLATE NOCASE,
    是否公告      INTEGER,
    是否通知      INTEGER,
    流程类型      TEXT COLLATE NOCASE,
    设置日期      TEXT,
    审批文件      INTEGER,
    公用          INTEGER,
    修改路径      INTEGER,
    部门主管审批  INTEGER,
    印章名称      TEXT COLLATE NOCASE,
    撤消日期      TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_XZ文件名称_编号 ON XZ文件名称 (文件编号);
CREATE INDEX IF NOT EXISTS IX_XZ文件名称_类型 ON XZ文件名称 (文件类型);

CREATE TABLE IF NOT EXISTS SystemSetup (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    Code   TEXT COLLATE NOCASE,
    Value  TEXT
);
CREATE INDEX IF NOT EXISTS IX_SystemSetup_Code ON SystemSetup (Code);

CREATE TABLE IF NOT EXISTS 编码规则 (
    UniqueID      INTEGER PRIMARY KEY AUTOINCREMENT,
    编号          TEXT COLLATE NOCASE,
    名称          TEXT COLLATE NOCASE,
    文头          TEXT,
    是否部门简称  INTEGER,
    是否含年      INTEGER,
    是否含月      INTEGER,
    是否含日      INTEGER,
    间隔符        TEXT,
    流水号位数    INTEGER,
    备注          TEXT,
    能否设置日期  INTEGER,
    czydh         TEXT COLLATE NOCASE,
    updatedate    TEXT
);
CREATE INDEX IF NOT EXISTS IX_编码规则_编号 ON 编码规则 (编号, 名称);

CREATE TABLE IF NOT EXISTS XZ文件附件模板 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    行政文件ID    INTEGER,
    文件编号      TEXT COLLATE NOCASE,
    模板标题      TEXT COLLATE NOCASE,
    模板文件类型  TEXT COLLATE NOCASE,
    模板内容      BLOB,
    CzyDH         TEXT COLLATE NOCASE,
    Updatedate    TEXT
);
CREATE INDEX IF NOT EXISTS IX_XZ文件附件模板_编号 ON XZ文件附件模板 (文件编号);

-- One row per step and post; 环节序号 0 for every step of single-level routing.
CREATE TABLE IF NOT EXISTS XZ文件默认流转路径设置 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    文件编号  TEXT COLLATE NOCASE,
    部门编号  TEXT COLLATE NOCASE,
    岗位编号  TEXT COLLATE NOCASE,
    环节序号  INTEGER,
    单级流转  INTEGER,
    需要回复  INTEGER
);
CREATE INDEX IF NOT EXISTS IX_XZ文件默认流转路径设置_编号 ON XZ文件默认流转路径设置 (文件编号, 环节序号);
CREATE UNIQUE INDEX IF NOT EXISTS UX_XZ文件默认流转路径设置_岗位 ON XZ文件默认流转路径设置 (文件编号, 岗位编号);

-- 模板内容 holds the page as UTF-16LE code units.
CREATE TABLE IF NOT EXISTS XZ文件模板 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    行政文件ID    INTEGER,
    文件编号      TEXT COLLATE NOCASE,
    模板标题      TEXT COLLATE NOCASE,
    模板文件类型  TEXT COLLATE NOCASE,
    模板内容      BLOB,
    czydh         TEXT COLLATE NOCASE,
    updatedate    TEXT
);
CREATE INDEX IF NOT EXISTS IX_XZ文件模板_文件 ON XZ文件模板 (行政文件ID);

CREATE TABLE IF NOT EXISTS XZ文件模板图片 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    TemplatID  INTEGER,
    ImageName  TEXT,
    Image      BLOB
);
CREATE INDEX IF NOT EXISTS IX_XZ文件模板图片_模板 ON XZ文件模板图片 (TemplatID);

CREATE TABLE IF NOT EXISTS 紧急程度时间段设置 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    名称      TEXT COLLATE NOCASE,
    时间长度  INTEGER,
    岗位      TEXT COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS 合同会签路径设置 (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    路径编号          TEXT COLLATE NOCASE,
    路径名称          TEXT COLLATE NOCASE,
    合同类型编号      TEXT COLLATE NOCASE,
    路径说明          TEXT,
    单级流转          INTEGER,
    主管              INTEGER,
    开始日期          TEXT,
    终止日期          TEXT,
    修改日期          TEXT,
    修改人            TEXT COLLATE NOCASE,
    印章名称          TEXT COLLATE NOCASE,
    对应行政文件编号  TEXT COLLATE NOCASE,
    对应行政文件名称  TEXT COLLATE NOCASE,
    LSH               INTEGER
);
CREATE INDEX IF NOT EXISTS IX_合同会签路径设置_类型 ON 合同会签路径设置 (合同类型编号, 路径编号);
CREATE UNIQUE INDEX IF NOT EXISTS UX_合同会签路径设置_编号 ON 合同会签路径设置 (路径编号);

CREATE TABLE IF NOT EXISTS 合同类型流转路径设置 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    路径编号  TEXT COLLATE NOCASE,
    部门编号  TEXT COLLATE NOCASE,
    岗位编号  TEXT COLLATE NOCASE,
    决策权    INTEGER,
    环节序号  INTEGER
);
CREATE INDEX IF NOT EXISTS IX_合同类型流转路径设置_路径 ON 合同类型流转路径设置 (路径编号, 环节序号);
CREATE UNIQUE INDEX IF NOT EXISTS UX_合同类型流转路径设置_岗位 ON 合同类型流转路径设置 (路径编号, 岗位编号);

CREATE TABLE IF NOT EXISTS 合同事务处理人 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    部门      TEXT COLLATE NOCASE,
    岗位      TEXT COLLATE NOCASE,
    起草      INTEGER,
    查看      INTEGER,
    开始日期  TEXT,
    终止日期  TEXT
);
CREATE INDEX IF NOT EXISTS IX_合同事务处理人_部门 ON 合同事务处理人 (部门);
-- Invoicing settings
CREATE TABLE IF NOT EXISTS 票据类型 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    票据类型代号  TEXT COLLATE NOCASE,
    票据类型      TEXT COLLATE NOCASE,
    定额          INTEGER,
    面值          REAL,
    份数          REAL,
    最大额        REAL,
    说明          TEXT,
    类别          TEXT COLLATE NOCASE,
    行数          INTEGER,
    无票据编号    INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_票据类型_代号 ON 票据类型 (票据类型代号);

-- Named settings of the program (interface addresses).
CREATE TABLE IF NOT EXISTS Quillon表 (
    ID    INTEGER PRIMARY KEY AUTOINCREMENT,
    名称  TEXT COLLATE NOCASE,
    值    TEXT
);
CREATE INDEX IF NOT EXISTS IX_Quillon表_名称 ON Quillon表 (名称);

CREATE TABLE IF NOT EXISTS 开票服务器及纳税人设置 (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    开票服务器域名  TEXT,
    服务器端口号    TEXT,
    纳税人识别号    TEXT,
    纳税人名称      TEXT,
    纳税人地址电话  TEXT,
    纳税人银行账号  TEXT
);

CREATE TABLE IF NOT EXISTS 开票管理处对应税控钥匙设置 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处代号    TEXT COLLATE NOCASE,
    管理处名称    TEXT COLLATE NOCASE,
    税控钥匙标识  TEXT,
    税控钥匙密码  TEXT,
    启用日期      TEXT,
    删除日期      TEXT,
    CzyDH         TEXT COLLATE NOCASE,
    Updatedate    TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_税控钥匙_管理处 ON 开票管理处对应税控钥匙设置 (管理处代号);

------------------------------------------------------------------------
-- Seals
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS XZ印章设置 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    编号      TEXT COLLATE NOCASE,
    名称      TEXT COLLATE NOCASE NOT NULL,
    文件      BLOB,
    宽度      REAL,
    高度      REAL,
    部门      TEXT COLLATE NOCASE,
    岗位      TEXT COLLATE NOCASE,
    作废日期  TEXT,
    作废原因  TEXT,
    已销毁    INTEGER,
    销毁日期  TEXT,
    销毁人    TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_XZ印章设置_名称 ON XZ印章设置 (名称);
-- Suppliers: the supplier, its company details, services, departments and categories
CREATE TABLE IF NOT EXISTS 供方信息 (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    供应商编号  TEXT COLLATE NOCASE,
    供应商名称  TEXT COLLATE NOCASE,
    类别        TEXT COLLATE NOCASE,
    开始日期    TEXT,
    结束日期    TEXT,
    备注        TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_供方信息_编号 ON 供方信息 (供应商编号);

CREATE TABLE IF NOT EXISTS 供方单位基本信息 (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    供应商编号  TEXT COLLATE NOCASE,
    中文名称    TEXT,
    英文名称    TEXT,
    公司所在地  TEXT,
    详细地址    TEXT,
    注册资金    REAL,
    业务范围    TEXT,
    总经理      TEXT,
    联系人      TEXT,
    联系人电话  TEXT,
    公司电话    TEXT,
    传真        TEXT,
    开户行      TEXT,
    帐号        TEXT,
    备注        TEXT,
    注册日期    TEXT,
    企业类型    TEXT
);
CREATE INDEX IF NOT EXISTS IX_供方单位基本信息_编号 ON 供方单位基本信息 (供应商编号);

CREATE TABLE IF NOT EXISTS 供方服务内容信息 (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    供应商编号  TEXT COLLATE NOCASE,
    服务内容    TEXT,
    开始日期    TEXT,
    结束日期    TEXT,
    备注        TEXT
);
CREATE INDEX IF NOT EXISTS IX_供方服务内容信息_编号 ON 供方服务内容信息 (供应商编号);

CREATE TABLE IF NOT EXISTS 供方对应部门 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    供应商编号    TEXT COLLATE NOCASE,
    职能部门编号  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_供方对应部门_编号 ON 供方对应部门 (供应商编号);

CREATE TABLE IF NOT EXISTS 供方类别 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    供方类别编号  TEXT COLLATE NOCASE,
    类别名称      TEXT COLLATE NOCASE,
    物资          INTEGER,
    服务          INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_供方类别_编号 ON 供方类别 (供方类别编号);

-- Employee archive: history, edit lists and photos
CREATE TABLE IF NOT EXISTS 工作经历new (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    工号      TEXT COLLATE NOCASE,
    工作时间  TEXT,
    职位描述  TEXT,
    公司名称  TEXT,
    离职原因  TEXT,
    证明人    TEXT,
    Updatedate TEXT
);
CREATE INDEX IF NOT EXISTS IX_工作经历new_工号 ON 工作经历new (工号);

CREATE TABLE IF NOT EXISTS 教育经历new (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    工号      TEXT COLLATE NOCASE,
    学习时间  TEXT,
    毕业学校  TEXT,
    专业      TEXT,
    学历      TEXT,
    Updatedate TEXT
);
CREATE INDEX IF NOT EXISTS IX_教育经历new_工号 ON 教育经历new (工号);

CREATE TABLE IF NOT EXISTS 社会关系new (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    工号      TEXT COLLATE NOCASE,
    姓名      TEXT,
    关系      TEXT,
    职业      TEXT,
    工作单位  TEXT,
    家庭地址  TEXT,
    联系电话  TEXT,
    Updatedate TEXT
);
CREATE INDEX IF NOT EXISTS IX_社会关系new_工号 ON 社会关系new (工号);

CREATE TABLE IF NOT EXISTS 编辑列表信息 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    NewAdd_Text  TEXT,
    Index_Text   TEXT
);

CREATE TABLE IF NOT EXISTS 员工照片 (
    ID    INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
    工号  TEXT COLLATE NOCASE,
    照片  BLOB
);
CREATE INDEX IF NOT EXISTS IX_员工照片_工号 ON 员工照片 (工号);

------------------------------------------------------------------------
-- Urgency levels and auxiliary options of document names
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS XZ紧急程度 (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    序          INTEGER,
    紧急程度    TEXT COLLATE NOCASE,
    时限        REAL,
    岗位        TEXT,
    岗位编号    TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_XZ紧急程度_名称 ON XZ紧急程度 (紧急程度);

CREATE TABLE IF NOT EXISTS XZ文件辅助选项 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    文件编号  TEXT COLLATE NOCASE,
    选项      TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_XZ文件辅助选项_文件 ON XZ文件辅助选项 (文件编号);
CREATE UNIQUE INDEX IF NOT EXISTS UX_XZ文件辅助选项_选项 ON XZ文件辅助选项 (文件编号, 选项);
-- Accounting subjects: the parent index and the invoice-subject conversion
------------------------------------------------------------------------

CREATE INDEX IF NOT EXISTS IX_财务科目_上级 ON 财务科目 (上级科目代号);

CREATE TABLE IF NOT EXISTS 票据科目转换 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    发票科目代号  TEXT COLLATE NOCASE,
    发票科目名称  TEXT COLLATE NOCASE,
    会计科目代号  TEXT COLLATE NOCASE,
    会计科目名称  TEXT COLLATE NOCASE,
    备注          TEXT,
    CzyDH         TEXT COLLATE NOCASE,
    Updatedate    TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_票据科目转换_代号 ON 票据科目转换 (发票科目代号);
CREATE INDEX IF NOT EXISTS IX_票据科目转换_科目 ON 票据科目转换 (会计科目代号);
-- Invoicing items of the tax-control device, per office and charge item.
CREATE TABLE IF NOT EXISTS 税控盘收费项目设置 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处    TEXT COLLATE NOCASE,
    DH        TEXT COLLATE NOCASE,
    应税科目  TEXT COLLATE NOCASE,
    SKDH      TEXT COLLATE NOCASE,
    SKXM      TEXT COLLATE NOCASE,
    税率      REAL
);
CREATE INDEX IF NOT EXISTS IX_税控盘收费项目_管理处 ON 税控盘收费项目设置 (管理处);

------------------------------------------------------------------------
-- Payment methods, charge-period subjects, house natures
------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS 收款方式列表 (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    收款方式  TEXT COLLATE NOCASE,
    手续费    INTEGER,
    费率      REAL,
    对应科目  TEXT COLLATE NOCASE,
    备注      TEXT
);
CREATE INDEX IF NOT EXISTS IX_收款方式列表_科目 ON 收款方式列表 (对应科目);
CREATE UNIQUE INDEX IF NOT EXISTS UX_收款方式列表_收款方式 ON 收款方式列表 (收款方式);

CREATE TABLE IF NOT EXISTS 收款年月性质对应科目设置 (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    收费项目代号  TEXT COLLATE NOCASE,
    收费项目名称  TEXT COLLATE NOCASE,
    性质          TEXT COLLATE NOCASE,
    对应科目代号  TEXT COLLATE NOCASE,
    收历年        REAL DEFAULT 0,
    收当年        REAL DEFAULT 0,
    预收当年      REAL DEFAULT 0,
    预收明年      REAL DEFAULT 0
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_收款年月性质对应科目设置_项目 ON 收款年月性质对应科目设置 (收费项目代号, 性质);
CREATE INDEX IF NOT EXISTS IX_收款年月性质对应科目设置_科目 ON 收款年月性质对应科目设置 (对应科目代号);

CREATE TABLE IF NOT EXISTS FWXZK (
    FWXZ_ID  INTEGER PRIMARY KEY AUTOINCREMENT,
    FWXZ_DH  TEXT COLLATE NOCASE,
    FWXZ_XZ  TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_FWXZK_DH ON FWXZK (FWXZ_DH);
CREATE UNIQUE INDEX IF NOT EXISTS UX_FWXZK_XZ ON FWXZK (FWXZ_XZ);
