-- Tables the Quillon console reads and writes (SQL Server).
-- Run in an empty database whose collation compares text case-insensitively
-- (for example Chinese_PRC_CI_AS). The text stamps (Updatedate of [Group],
-- GroupPrivilege and 报销审批路径设置) hold 'YYYY/MM/DD HH:mm:SS'.
-- Rights and links are keyed by names and codes only: no foreign keys, no triggers.
--
-- The script sets the options it needs itself, so sqlcmd runs it as it stands (no -I):
-- the unique keys at the end are filtered indexes, which SQL Server creates only with
-- QUOTED_IDENTIFIER, ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT and
-- CONCAT_NULL_YIELDS_NULL on and NUMERIC_ROUNDABORT off; the tables keep ANSI_NULLS and
-- QUOTED_IDENTIFIER on, which every later change to them must also have.

SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
GO

------------------------------------------------------------------------
-- Organisation of the suite (maintained by other programs; read here)
------------------------------------------------------------------------

CREATE TABLE [职能部门类别] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [部门类别代号] nvarchar(50)  NOT NULL,
    [部门类别名称] nvarchar(100) NULL,
    [终止日期]     datetime      NULL
);
CREATE INDEX [IX_职能部门类别_代号] ON [职能部门类别] ([部门类别代号]);
GO

CREATE TABLE [职能部门new] (
    [职能部门ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [职能部门编号]     nvarchar(50)  NOT NULL,
    [职能部门名称]     nvarchar(100) NULL,
    [职能部门类别代号] nvarchar(50)  NULL,
    [终止日期]         datetime      NULL,
    [序号]             int           NULL,
    [显示协调位置]     int           NULL
);
CREATE UNIQUE INDEX [UX_职能部门new_编号] ON [职能部门new] ([职能部门编号]);
GO

CREATE TABLE [上级部门new] (
    [职能部门编号] nvarchar(50) NOT NULL,
    [上级部门编号] nvarchar(50) NULL,
    [起始日期]     datetime     NULL,
    [终止日期]     datetime     NULL
);
-- Covers the department tree's latest-link lookup (department, date -> parent).
CREATE INDEX [IX_上级部门new_部门] ON [上级部门new] ([职能部门编号], [起始日期]) INCLUDE ([上级部门编号]);
GO

CREATE TABLE [岗位属性] (
    [岗位属性]     nvarchar(50)  NOT NULL,
    [岗位属性名称] nvarchar(100) NULL
);
CREATE INDEX [IX_岗位属性_代号] ON [岗位属性] ([岗位属性]);
GO

CREATE TABLE [岗位类别] (
    [岗位类别编号] nvarchar(50)  NOT NULL,
    [岗位类别名称] nvarchar(100) NULL,
    [岗位属性]     nvarchar(50)  NULL
);
CREATE INDEX [IX_岗位类别_编号] ON [岗位类别] ([岗位类别编号]);
GO

CREATE TABLE [岗位信息new] (
    [岗位代号]     nvarchar(50)  NOT NULL,
    [岗位名称]     nvarchar(100) NULL,
    [职能部门代号] nvarchar(50)  NULL,
    [岗位类别代号] nvarchar(50)  NULL,
    [工号]         nvarchar(50)  NULL,
    [主要职责]     nvarchar(1000) NULL,
    [起始日期]     datetime      NULL,
    [终止日期]     datetime      NULL,
    [备注]         nvarchar(500) NULL,
    [非本部门制单] int           NULL DEFAULT 0
);
CREATE UNIQUE INDEX [UX_岗位信息new_代号] ON [岗位信息new] ([岗位代号]);
CREATE INDEX [IX_岗位信息new_部门] ON [岗位信息new] ([职能部门代号]);
CREATE INDEX [IX_岗位信息new_工号] ON [岗位信息new] ([工号]);
GO

CREATE TABLE [岗位员工new] (
    [岗位代号] nvarchar(50) NOT NULL,
    [员工代号] nvarchar(50) NOT NULL,
    [主要岗位] bit          NULL,
    [入岗日期] datetime     NULL,
    [离岗日期] datetime     NULL
);
CREATE INDEX [IX_岗位员工new_员工] ON [岗位员工new] ([员工代号]);
CREATE INDEX [IX_岗位员工new_岗位] ON [岗位员工new] ([岗位代号]);
GO

CREATE TABLE [员工档案] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [工号]     nvarchar(50)  NOT NULL,
    [姓名]     nvarchar(50)  NULL,
    [帐号密码] nvarchar(50)  NULL,
    [离职日期] datetime      NULL,
    [岗位编号] nvarchar(50)  NULL
);
CREATE INDEX [IX_员工档案_工号] ON [员工档案] ([工号]);
CREATE INDEX [IX_员工档案_姓名] ON [员工档案] ([姓名]);
GO

CREATE TABLE [合同信息] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [合同编号] nvarchar(50)  NULL,
    [合同名称] nvarchar(200) NULL,
    [合同类型] nvarchar(50)  NULL
);
CREATE INDEX [IX_合同信息_类型] ON [合同信息] ([合同类型]);
GO

CREATE TABLE [数据提供] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [提供数据编号] nvarchar(50)  NULL,
    [提供数据名称] nvarchar(100) NULL
);
GO

------------------------------------------------------------------------
-- Menu rights
------------------------------------------------------------------------

CREATE TABLE [ApplicationModule] (
    [UniqueID]            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [SuperiorModuleID]    nvarchar(100) NULL,
    [Name]                nvarchar(100) NULL,
    [ApplicationModuleID] nvarchar(100) NULL,
    [Memo]                nvarchar(100) NULL
);
CREATE INDEX [IX_ApplicationModule_Memo] ON [ApplicationModule] ([Memo], [Name]);
GO

CREATE TABLE [Group] (
    [UniqueID]   int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [GroupID]    nvarchar(10)  NOT NULL,
    [GroupName]  nvarchar(100) NULL,
    [Memo]       nvarchar(500) NULL,
    [CzyDH]      nvarchar(50)  NULL,
    [Updatedate] nvarchar(20)  NULL,
    [FileLevel]  int           NULL
);
CREATE UNIQUE INDEX [UX_Group_GroupID] ON [Group] ([GroupID]);
GO

CREATE TABLE [GroupPrivilege] (
    [ID]         int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [GroupID]    nvarchar(10)  NULL,
    [FormName]   nvarchar(100) NULL,
    [Memo]       nvarchar(100) NULL,
    [Popedom]    bit           NULL,
    [czydh]      nvarchar(50)  NULL,
    [updatedate] nvarchar(20)  NULL
);
CREATE INDEX [IX_GroupPrivilege_Group] ON [GroupPrivilege] ([GroupID], [Memo], [FormName]);
GO

CREATE TABLE [岗位权限设置] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [组代号]   nvarchar(10) NULL,
    [岗位代号] nvarchar(50) NULL,
    [授权]     int          NULL
);
CREATE INDEX [IX_岗位权限设置_组] ON [岗位权限设置] ([组代号]);
CREATE INDEX [IX_岗位权限设置_岗位] ON [岗位权限设置] ([岗位代号]);
GO

------------------------------------------------------------------------
-- Special approval rights, cross-department makers, office grants
------------------------------------------------------------------------

CREATE TABLE [专项审核权限表] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [类型]     nvarchar(100) NULL,
    [部门代号] nvarchar(50)  NULL,
    [岗位代号] nvarchar(50)  NULL
);
CREATE INDEX [IX_专项审核权限表_类型] ON [专项审核权限表] ([类型]);
GO

CREATE TABLE [报销部门设置] (
    [岗位编号] nvarchar(50) NULL,
    [部门编号] nvarchar(50) NULL
);
CREATE INDEX [IX_报销部门设置_岗位] ON [报销部门设置] ([岗位编号], [部门编号]);
GO

CREATE TABLE [授权小区] (
    [ID]         int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [工号]       nvarchar(50) NULL,
    [管理处代号] nvarchar(50) NULL,
    [CzyDH]      nvarchar(50) NULL,
    [Updatedate] datetime     NULL
);
CREATE INDEX [IX_授权小区_工号] ON [授权小区] ([工号], [管理处代号]);
GO

------------------------------------------------------------------------
-- Approval workflows
------------------------------------------------------------------------

CREATE TABLE [报销审批路径设置] (
    [ID]               int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [审批路径代号]     nvarchar(50)   NULL,
    [审批路径名称]     nvarchar(100)  NULL,
    [报销部门类别代号] nvarchar(50)   NULL,
    [报销类别]         nvarchar(100)  NULL,
    [金额下限]         decimal(18,2)  NULL,
    [金额上限]         decimal(18,2)  NULL,
    [起始日期]         datetime       NULL,
    [终止日期]         datetime       NULL,
    [本部门主管审批]   smallint       NULL,
    [本部门审批岗位]   nvarchar(50)   NULL,
    [层次]             nvarchar(50)   NULL,
    [备注]             nvarchar(500)  NULL,
    [CzyDH]            nvarchar(50)   NULL,
    [Updatedate]       nvarchar(20)   NULL
);
CREATE INDEX [IX_报销审批路径设置_代号] ON [报销审批路径设置] ([审批路径代号]);
CREATE INDEX [IX_报销审批路径设置_类别] ON [报销审批路径设置] ([报销部门类别代号]);
GO

CREATE TABLE [报销审批路径] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [报销审批ID]   int           NULL,
    [审批环节序号] int           NULL,
    [部门代号]     nvarchar(50)  NULL,
    [岗位代号]     nvarchar(50)  NULL,
    [层次]         nvarchar(50)  NULL,
    [起始日期]     datetime      NULL,
    [终止日期]     datetime      NULL,
    [备注]         nvarchar(500) NULL,
    [CzyDH]        nvarchar(50)  NULL,
    [Updatedate]   datetime      NULL
);
CREATE INDEX [IX_报销审批路径_路径] ON [报销审批路径] ([报销审批ID], [审批环节序号]);
GO

CREATE TABLE [签报流程] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [流程代号] nvarchar(50)  NOT NULL,
    [流程名称] nvarchar(100) NULL,
    [签报类别] nvarchar(50)  NULL,
    [部门类别] nvarchar(50)  NULL,
    [设置日期] datetime      NULL,
    [终止日期] datetime      NULL
);
CREATE UNIQUE INDEX [UX_签报流程_代号] ON [签报流程] ([流程代号]);
CREATE INDEX [IX_签报流程_类别] ON [签报流程] ([签报类别]);
GO

CREATE TABLE [签报流程设置] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [流程代号]     nvarchar(50)  NULL,
    [部门编号]     nvarchar(50)  NULL,
    [岗位编号]     nvarchar(50)  NULL,
    [顺序]         smallint      NULL,
    [备注]         nvarchar(500) NULL,
    [签报类型名称] nvarchar(50)  NULL
);
CREATE INDEX [IX_签报流程设置_流程] ON [签报流程设置] ([流程代号], [顺序]);
GO

CREATE TABLE [奖金类审批流程设置] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [编号]     nvarchar(50)  NOT NULL,
    [提交部门] nvarchar(max) NULL,
    [流水号]   int           NULL
);
CREATE UNIQUE INDEX [UX_奖金类审批流程设置_编号] ON [奖金类审批流程设置] ([编号]);
GO

CREATE TABLE [奖金类审批流程详细] (
    [ID]   int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [编号] nvarchar(50) NULL,
    [序]   int          NULL,
    [部门] nvarchar(50) NULL,
    [岗位] nvarchar(50) NULL
);
CREATE INDEX [IX_奖金类审批流程详细_编号] ON [奖金类审批流程详细] ([编号], [序]);
GO

------------------------------------------------------------------------
-- Management offices and expense categories
------------------------------------------------------------------------

CREATE TABLE [设置管理处] (
    [GYD_ID]         int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [GYD_DH]         nvarchar(50)   NULL,
    [GYD_Name]       nvarchar(100)  NULL,
    [GYD_Name_eng]   nvarchar(200)  NULL,
    [GYD_fzrName]    nvarchar(50)   NULL,
    [办公地址_eng]   nvarchar(200)  NULL,
    [GYD_tel]        nvarchar(50)   NULL,
    [GYD_wxtel]      nvarchar(50)   NULL,
    [对应部门代号]   nvarchar(50)   NULL,
    [传真]           nvarchar(50)   NULL,
    [联系电话1]      nvarchar(50)   NULL,
    [联系电话2]      nvarchar(50)   NULL,
    [管理处基本情况] nvarchar(max)  NULL,
    [开始日期]       datetime       NULL,
    [终止日期]       datetime       NULL,
    [办公地址]       nvarchar(200)  NULL,
    [单位名称]       nvarchar(100)  NULL,
    [开户银行]       nvarchar(100)  NULL,
    [银行账号]       nvarchar(50)   NULL,
    [结帐差额基数]   float          NULL,
    [czydh]          nvarchar(50)   NULL,
    [Updatedate]     datetime       NULL,
    [商用物业]       smallint       NULL,
    [接口调用]       bit            NULL,
    [编号字]         nvarchar(10)   NULL,
    [起始编号]       int            NULL
);
CREATE INDEX [IX_设置管理处_DH] ON [设置管理处] ([GYD_DH]);
CREATE INDEX [IX_设置管理处_部门] ON [设置管理处] ([对应部门代号]);
GO

CREATE TABLE [科目类别] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [类别]     nvarchar(100) NULL,
    [税额科目] nvarchar(50)  NULL,
    [终止]     int           NULL DEFAULT 0
);
CREATE INDEX [IX_科目类别_类别] ON [科目类别] ([类别]);
GO

------------------------------------------------------------------------
-- Contract settings and the using departments of document names
------------------------------------------------------------------------

CREATE TABLE [文件使用部门设置] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [文件编号] nvarchar(50) NULL,
    [部门]     nvarchar(50) NULL
);
CREATE INDEX [IX_文件使用部门设置_文件] ON [文件使用部门设置] ([文件编号]);
GO

CREATE TABLE [合同类型] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [合同类型编号] nvarchar(50)  NOT NULL,
    [合同类型]     nvarchar(100) NULL,
    [合同类别]     nvarchar(20)  NULL,
    [字]           nvarchar(20)  NULL,
    [对应科目]     nvarchar(50)  NULL,
    [公用]         int           NULL
);
CREATE UNIQUE INDEX [UX_合同类型_编号] ON [合同类型] ([合同类型编号]);
GO

CREATE TABLE [合同使用部门设置] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [合同类型编号] nvarchar(50) NULL,
    [部门]         nvarchar(50) NULL
);
CREATE INDEX [IX_合同使用部门设置_类型] ON [合同使用部门设置] ([合同类型编号]);
GO

CREATE TABLE [合同会签路径覆盖范围] (
    [ID]               int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [合同会签路径编号] nvarchar(50) NULL,
    [部门编号]         nvarchar(50) NULL,
    [开始日期]         datetime     NULL DEFAULT (CONVERT(date, getdate())),
    [终止日期]         datetime     NULL
);
CREATE INDEX [IX_合同会签路径覆盖范围_路径] ON [合同会签路径覆盖范围] ([合同会签路径编号]);
GO

CREATE TABLE [合同事务处理人覆盖部门] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [处理人ID] int          NULL,
    [部门]     nvarchar(50) NULL,
    [开始日期] datetime     NULL DEFAULT (CONVERT(date, getdate())),
    [终止日期] datetime     NULL
);
CREATE INDEX [IX_合同事务处理人覆盖部门_处理人] ON [合同事务处理人覆盖部门] ([处理人ID]);
GO

CREATE TABLE [合同事务处理人合同类型授权] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [处理人ID] int          NULL,
    [合同类型] nvarchar(50) NULL,
    [开始日期] datetime     NULL,
    [终止日期] datetime     NULL
);
CREATE INDEX [IX_合同事务处理人合同类型授权_处理人] ON [合同事务处理人合同类型授权] ([处理人ID]);
-- Management offices: the edit lock of an office, one row per office
CREATE TABLE [房产信息编辑设定] (
    [ID]          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [管理处]      nvarchar(50)  NULL,
    [锁定]        bit           NULL,
    [日期]        datetime      NULL,
    [设置人]      nvarchar(50)  NULL,
    [CzyDH]       nvarchar(50)  NULL,
    [UpdateDate]  datetime      NULL
);
CREATE INDEX [IX_房产信息编辑设定_管理处] ON [房产信息编辑设定] ([管理处]);
-- Charge items and the subjects of expense categories
CREATE TABLE [科目类别对应科目] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [类别]     nvarchar(100) NULL,
    [科目代号] nvarchar(50)  NULL,
    [科目名称] nvarchar(100) NULL
);
CREATE INDEX [IX_科目类别对应科目_类别] ON [科目类别对应科目] ([类别]);
GO

CREATE TABLE [SetupSFXM] (
    [DH]       nvarchar(20)  NOT NULL,
    [XM]       nvarchar(50)  NOT NULL,
    [bz]       nvarchar(200) NULL,
    [对应科目] nvarchar(50)  NULL,
    [显示名称] nvarchar(50)  NULL,
    [收费类别] nvarchar(20)  NULL,
    [票据类型] nvarchar(10)  NULL,
    [税率]     float         NULL,
    [应税科目] nvarchar(50)  NULL,
    [押金]     smallint      NOT NULL DEFAULT 0,
    [终止日期] datetime      NULL,
    CONSTRAINT [UQ_SetupSFXM_DH] UNIQUE ([DH])
);
-- Invoicing settings
CREATE TABLE [票据类型] (
    [ID]            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [票据类型代号]  nvarchar(20)   NULL,
    [票据类型]      nvarchar(100)  NULL,
    [定额]          int            NULL,
    [面值]          float          NULL,
    [份数]          float          NULL,
    [最大额]        float          NULL,
    [说明]          nvarchar(200)  NULL,
    [类别]          nvarchar(20)   NULL,
    [行数]          int            NULL,
    [无票据编号]    int            NULL
);
CREATE INDEX [IX_票据类型_代号] ON [票据类型] ([票据类型代号]);
GO

-- Named settings of the program (interface addresses).
CREATE TABLE [Quillon表] (
    [ID]    int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [名称]  nvarchar(100)  NULL,
    [值]    nvarchar(max)  NULL
);
CREATE INDEX [IX_Quillon表_名称] ON [Quillon表] ([名称]);
GO

CREATE TABLE [开票服务器及纳税人设置] (
    [ID]              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [开票服务器域名]  nvarchar(200)  NULL,
    [服务器端口号]    nvarchar(10)   NULL,
    [纳税人识别号]    nvarchar(20)   NULL,
    [纳税人名称]      nvarchar(80)   NULL,
    [纳税人地址电话]  nvarchar(100)  NULL,
    [纳税人银行账号]  nvarchar(100)  NULL
);
GO

CREATE TABLE [开票管理处对应税控钥匙设置] (
    [ID]            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [管理处代号]    nvarchar(50)   NULL,
    [管理处名称]    nvarchar(100)  NULL,
    [税控钥匙标识]  nvarchar(100)  NULL,
    [税控钥匙密码]  nvarchar(100)  NULL,
    [启用日期]      datetime       NULL,
    [删除日期]      datetime       NULL,
    [CzyDH]         nvarchar(50)   NULL,
    [Updatedate]    datetime       NULL
);
CREATE INDEX [IX_税控钥匙_管理处] ON [开票管理处对应税控钥匙设置] ([管理处代号]);
GO

-- Invoicing items of the tax-control device, per office and charge item.
CREATE TABLE [税控盘收费项目设置] (
    [ID]        int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [管理处]    nvarchar(50)   NULL,
    [DH]        nvarchar(20)   NULL,
    [应税科目]  nvarchar(50)   NULL,
    [SKDH]      nvarchar(50)   NULL,
    [SKXM]      nvarchar(100)  NULL,
    [税率]      decimal(9,4)   NULL
);
CREATE INDEX [IX_税控盘收费项目_管理处] ON [税控盘收费项目设置] ([管理处]);
GO

------------------------------------------------------------------------
-- Accounting subjects (the chart of accounts; the budget window reads it)
------------------------------------------------------------------------

IF OBJECT_ID(N'[财务科目]') IS NULL
CREATE TABLE [财务科目] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [科目代号]     nvarchar(50)  NOT NULL,
    [科目名称]     nvarchar(100) NULL,
    [上级科目代号] nvarchar(50)  NULL,
    [预算]         bit           NULL DEFAULT 1,
    [非预算]       bit           NULL DEFAULT 0,
    [其他]         bit           NULL DEFAULT 0,
    [支出项]       bit           NULL DEFAULT 0,
    [费用类别]     nvarchar(100) NULL,
    [备注]         nvarchar(200) NULL,
    [CzyDH]        nvarchar(50)  NULL,
    [Updatedate]   nvarchar(20)  NULL,
    [终止日期]     datetime      NULL
);
GO

------------------------------------------------------------------------
-- Budget plan system
------------------------------------------------------------------------

CREATE TABLE [预算体系索引] (
    [ID]               int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [体系编号]         nvarchar(50)   NULL,
    [体系名称]         nvarchar(100)  NULL,
    [预算计划字]       nvarchar(50)   NULL,
    [部门类别代号]     nvarchar(50)   NULL,
    [预算类型]         nvarchar(50)   NULL,
    [预算控制]         nvarchar(50)   NULL,
    [备注]             nvarchar(500)  NULL,
    [起始日期]         datetime       NULL,
    [updatedate]       nvarchar(20)   NULL,
    [CzyDH]            nvarchar(50)   NULL,
    [终止日期]         datetime       NULL,
    [平行审批]         int            NULL,
    [利润计算公式]     nvarchar(max)  NULL,
    [利润计算对应科目] nvarchar(50)   NULL
);
CREATE INDEX [IX_预算体系索引_编号] ON [预算体系索引] ([体系编号]);
GO

CREATE TABLE [预算体系明细表] (
    [ID]               int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [体系ID]           int            NULL,
    [明细科目代号]     nvarchar(50)   NULL,
    [科目名称]         nvarchar(100)  NULL,
    [是否有公式]       int            NULL,
    [数据来源]         nvarchar(50)   NULL,
    [对应数据名称]     nvarchar(100)  NULL,
    [对应数据代号]     nvarchar(50)   NULL,
    [月度预算输入方式] nvarchar(50)   NULL,
    [备注]             nvarchar(500)  NULL,
    [起始日期]         datetime       NULL,
    [updatedate]       nvarchar(20)   NULL,
    [CzyDH]            nvarchar(50)   NULL,
    [序]               int            NULL,
    [终止日期]         datetime       NULL
);
CREATE INDEX [IX_预算体系明细表_体系] ON [预算体系明细表] ([体系ID], [序]);
GO

CREATE TABLE [公式表] (
    [ID]          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [体系明细ID]  int            NULL,
    [公式]        nvarchar(max)  NULL,
    [起始日期]    datetime       NULL,
    [updatedate]  nvarchar(20)   NULL,
    [CzyDH]       nvarchar(50)   NULL
);
CREATE INDEX [IX_公式表_明细] ON [公式表] ([体系明细ID]);
GO

CREATE TABLE [预算审核路径设置] (
    [ID]          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [体系ID]      int            NULL,
    [环节序号]    int            NULL,
    [部门编号]    nvarchar(50)   NULL,
    [岗位编号]    nvarchar(50)   NULL,
    [起始日期]    datetime       NULL,
    [终止日期]    datetime       NULL,
    [备注]        nvarchar(500)  NULL,
    [CzyDH]       nvarchar(50)   NULL,
    [updatedate]  nvarchar(20)   NULL
);
CREATE INDEX [IX_预算审核路径设置_体系] ON [预算审核路径设置] ([体系ID], [环节序号]);
GO

CREATE TABLE [预算调整审批路径设置] (
    [ID]            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [体系编号]      nvarchar(50)   NULL,
    [审批路径编号]  nvarchar(50)   NULL,
    [审批路径名称]  nvarchar(100)  NULL,
    [上限]          float          NULL,
    [下限]          float          NULL,
    [科目类别]      nvarchar(100)  NULL,
    [设置日期]      datetime       NULL,
    [终止日期]      datetime       NULL,
    [说明]          nvarchar(500)  NULL
);
CREATE INDEX [IX_预算调整审批路径设置_编号] ON [预算调整审批路径设置] ([审批路径编号]);
CREATE INDEX [IX_预算调整审批路径设置_体系] ON [预算调整审批路径设置] ([体系编号]);
GO

CREATE TABLE [预算调整审批路径] (
    [ID]            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [审批路径编号]  nvarchar(50)   NULL,
    [审批序号]      int            NULL,
    [部门编号]      nvarchar(50)   NULL,
    [岗位编号]      nvarchar(50)   NULL
);
CREATE INDEX [IX_预算调整审批路径_路径] ON [预算调整审批路径] ([审批路径编号], [审批序号]);
GO

CREATE TABLE [预算调整科目类别] (
    [ID]        int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [科目类别]  nvarchar(100)  NOT NULL,
    [说明]      nvarchar(500)  NULL
);
CREATE TABLE [合同会签路径设置] (
    [ID]               int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [路径编号]         nvarchar(50)  NULL,
    [路径名称]         nvarchar(100) NULL,
    [合同类型编号]     nvarchar(50)  NULL,
    [路径说明]         nvarchar(500) NULL,
    [单级流转]         int           NULL,
    [主管]             int           NULL,
    [开始日期]         datetime      NULL,
    [终止日期]         datetime      NULL,
    [修改日期]         datetime      NULL,
    [修改人]           nvarchar(50)  NULL,
    [印章名称]         nvarchar(100) NULL,
    [对应行政文件编号] nvarchar(50)  NULL,
    [对应行政文件名称] nvarchar(100) NULL,
    [LSH]              int           NULL
);
CREATE INDEX [IX_合同会签路径设置_编号] ON [合同会签路径设置] ([路径编号]);
CREATE INDEX [IX_合同会签路径设置_类型] ON [合同会签路径设置] ([合同类型编号], [路径编号]);
GO

CREATE TABLE [合同类型流转路径设置] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [路径编号] nvarchar(50) NULL,
    [部门编号] nvarchar(50) NULL,
    [岗位编号] nvarchar(50) NULL,
    [决策权]   bit          NULL,
    [环节序号] int          NULL
);
CREATE INDEX [IX_合同类型流转路径设置_路径] ON [合同类型流转路径设置] ([路径编号], [环节序号]);
GO

CREATE TABLE [合同事务处理人] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [部门]     nvarchar(50) NULL,
    [岗位]     nvarchar(50) NULL,
    [起草]     int          NULL,
    [查看]     int          NULL,
    [开始日期] datetime     NULL,
    [终止日期] datetime     NULL
);
CREATE INDEX [IX_合同事务处理人_部门] ON [合同事务处理人] ([部门]);
GO

------------------------------------------------------------------------
-- Administrative documents: types, names, number rules, routing steps,
-- attachment and page templates, urgency time bands
------------------------------------------------------------------------

CREATE TABLE [XZ文件类型] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [类型编号] nvarchar(50)  NULL,
    [类型名称] nvarchar(100) NULL
);
CREATE INDEX [IX_XZ文件类型_编号] ON [XZ文件类型] ([类型编号]);
GO

CREATE TABLE [XZ文件名称] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [文件编号]     nvarchar(50)  NOT NULL,
    [文件名称]     nvarchar(100) NULL,
    [文件类型]     nvarchar(50)  NULL,
    [是否公告]     smallint      NULL,
    [是否通知]     smallint      NULL,
    [流程类型]     nvarchar(10)  NULL,
    [设置日期]     datetime      NULL,
    [审批文件]     smallint      NULL,
    [公用]         smallint      NULL,
    [修改路径]     smallint      NULL,
    [部门主管审批] smallint      NULL,
    [印章名称]     nvarchar(100) NULL,
    [撤消日期]     datetime      NULL
);
CREATE UNIQUE INDEX [UX_XZ文件名称_编号] ON [XZ文件名称] ([文件编号]);
CREATE INDEX [IX_XZ文件名称_类型] ON [XZ文件名称] ([文件类型]);
GO

CREATE TABLE [SystemSetup] (
    [ID]    int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Code]  nvarchar(50)  NULL,
    [Value] nvarchar(200) NULL
);
CREATE INDEX [IX_SystemSetup_Code] ON [SystemSetup] ([Code]);
GO

CREATE TABLE [编码规则] (
    [UniqueID]     int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [编号]         nvarchar(50)  NULL,
    [名称]         nvarchar(100) NULL,
    [文头]         nvarchar(50)  NULL,
    [是否部门简称] bit           NULL,
    [是否含年]     bit           NULL,
    [是否含月]     bit           NULL,
    [是否含日]     bit           NULL,
    [间隔符]       nvarchar(10)  NULL,
    [流水号位数]   int           NULL,
    [备注]         nvarchar(200) NULL,
    [能否设置日期] bit           NULL,
    [czydh]        nvarchar(50)  NULL,
    [updatedate]   datetime      NULL
);
CREATE INDEX [IX_编码规则_编号] ON [编码规则] ([编号], [名称]);
GO

CREATE TABLE [XZ文件附件模板] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [行政文件ID]   int            NULL,
    [文件编号]     nvarchar(50)   NULL,
    [模板标题]     nvarchar(200)  NULL,
    [模板文件类型] nvarchar(20)   NULL,
    [模板内容]     varbinary(max) NULL,
    [CzyDH]        nvarchar(50)   NULL,
    [Updatedate]   datetime       NULL
);
CREATE INDEX [IX_XZ文件附件模板_编号] ON [XZ文件附件模板] ([文件编号]);
GO

CREATE TABLE [XZ文件默认流转路径设置] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [文件编号] nvarchar(50) NULL,
    [部门编号] nvarchar(50) NULL,
    [岗位编号] nvarchar(50) NULL,
    [环节序号] int          NULL,
    [单级流转] smallint     NULL,
    [需要回复] smallint     NULL
);
CREATE INDEX [IX_XZ文件默认流转路径设置_编号] ON [XZ文件默认流转路径设置] ([文件编号], [环节序号]);
GO

CREATE TABLE [XZ文件模板] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [行政文件ID]   int            NULL,
    [文件编号]     nvarchar(50)   NULL,
    [模板标题]     nvarchar(200)  NULL,
    [模板文件类型] nvarchar(10)   NULL,
    [模板内容]     varbinary(max) NULL,
    [czydh]        nvarchar(50)   NULL,
    [updatedate]   datetime       NULL
);
CREATE INDEX [IX_XZ文件模板_文件] ON [XZ文件模板] ([行政文件ID]);
GO

CREATE TABLE [XZ文件模板图片] (
    [ID]        int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [TemplatID] int            NULL,
    [ImageName] nvarchar(260)  NULL,
    [Image]     varbinary(max) NULL
);
CREATE INDEX [IX_XZ文件模板图片_模板] ON [XZ文件模板图片] ([TemplatID]);
GO

CREATE TABLE [紧急程度时间段设置] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [名称]     nvarchar(10) NULL,
    [时间长度] int          NULL,
    [岗位]     nvarchar(50) NULL
);
-- Suppliers: the supplier, its company details, services, departments and categories
CREATE TABLE [供方信息] (
    [ID]          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [供应商编号]  nvarchar(50)   NULL,
    [供应商名称]  nvarchar(100)  NULL,
    [类别]        nvarchar(50)   NULL,
    [开始日期]    nvarchar(10)   NULL,
    [结束日期]    nvarchar(10)   NULL,
    [备注]        nvarchar(500)  NULL
);
CREATE INDEX [IX_供方信息_编号] ON [供方信息] ([供应商编号]);
GO

CREATE TABLE [供方单位基本信息] (
    [ID]          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [供应商编号]  nvarchar(50)   NULL,
    [中文名称]    nvarchar(200)  NULL,
    [英文名称]    nvarchar(200)  NULL,
    [公司所在地]  nvarchar(100)  NULL,
    [详细地址]    nvarchar(200)  NULL,
    [注册资金]    float          NULL,
    [业务范围]    nvarchar(500)  NULL,
    [总经理]      nvarchar(50)   NULL,
    [联系人]      nvarchar(50)   NULL,
    [联系人电话]  nvarchar(50)   NULL,
    [公司电话]    nvarchar(50)   NULL,
    [传真]        nvarchar(50)   NULL,
    [开户行]      nvarchar(100)  NULL,
    [帐号]        nvarchar(50)   NULL,
    [备注]        nvarchar(500)  NULL,
    [注册日期]    nvarchar(10)   NULL,
    [企业类型]    nvarchar(50)   NULL
);
CREATE INDEX [IX_供方单位基本信息_编号] ON [供方单位基本信息] ([供应商编号]);
GO

CREATE TABLE [供方服务内容信息] (
    [ID]          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [供应商编号]  nvarchar(50)   NULL,
    [服务内容]    nvarchar(200)  NULL,
    [开始日期]    nvarchar(10)   NULL,
    [结束日期]    nvarchar(10)   NULL,
    [备注]        nvarchar(500)  NULL
);
CREATE INDEX [IX_供方服务内容信息_编号] ON [供方服务内容信息] ([供应商编号]);
GO

CREATE TABLE [供方对应部门] (
    [ID]            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [供应商编号]    nvarchar(50)  NULL,
    [职能部门编号]  nvarchar(50)  NULL
);
CREATE INDEX [IX_供方对应部门_编号] ON [供方对应部门] ([供应商编号]);
GO

CREATE TABLE [供方类别] (
    [ID]            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [供方类别编号]  nvarchar(50)   NULL,
    [类别名称]      nvarchar(100)  NULL,
    [物资]          bit            NULL,
    [服务]          bit            NULL
);
GO

-- Employee archive: history, edit lists and photos
CREATE TABLE [工作经历new] (
    [ID]         int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [工号]       nvarchar(50)   NULL,
    [工作时间]   nvarchar(50)   NULL,
    [职位描述]   nvarchar(200)  NULL,
    [公司名称]   nvarchar(200)  NULL,
    [离职原因]   nvarchar(200)  NULL,
    [证明人]     nvarchar(50)   NULL,
    [Updatedate] datetime       NULL
);
CREATE INDEX [IX_工作经历new_工号] ON [工作经历new] ([工号]);
GO

CREATE TABLE [教育经历new] (
    [ID]         int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [工号]       nvarchar(50)   NULL,
    [学习时间]   nvarchar(50)   NULL,
    [毕业学校]   nvarchar(200)  NULL,
    [专业]       nvarchar(100)  NULL,
    [学历]       nvarchar(50)   NULL,
    [Updatedate] datetime       NULL
);
CREATE INDEX [IX_教育经历new_工号] ON [教育经历new] ([工号]);
GO

CREATE TABLE [社会关系new] (
    [ID]         int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [工号]       nvarchar(50)   NULL,
    [姓名]       nvarchar(50)   NULL,
    [关系]       nvarchar(50)   NULL,
    [职业]       nvarchar(100)  NULL,
    [工作单位]   nvarchar(200)  NULL,
    [家庭地址]   nvarchar(200)  NULL,
    [联系电话]   nvarchar(50)   NULL,
    [Updatedate] datetime       NULL
);
CREATE INDEX [IX_社会关系new_工号] ON [社会关系new] ([工号]);
GO

CREATE TABLE [编辑列表信息] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [NewAdd_Text]  nvarchar(200)  NULL,
    [Index_Text]   nvarchar(200)  NULL
);
GO

CREATE TABLE [员工照片] (
    [ID]    int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [工号]  nvarchar(50)    NULL,
    [照片]  varbinary(max)  NULL
);
CREATE INDEX [IX_员工照片_工号] ON [员工照片] ([工号]);
GO

------------------------------------------------------------------------
-- Accounting subjects: unique codes, the parent index and the invoice-subject conversion
------------------------------------------------------------------------

-- The table may be there already (the suite's accounting keeps it): each index is
-- created only where it is missing, the unique one only where no codes clash.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_财务科目_代号' AND object_id = OBJECT_ID(N'[财务科目]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [财务科目] GROUP BY [科目代号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_财务科目_代号 not created: rows of [财务科目] share [科目代号]; the clashing rows follow.';
        SELECT t.* FROM [财务科目] t
        INNER JOIN (SELECT [科目代号] FROM [财务科目] GROUP BY [科目代号] HAVING COUNT(*) > 1) d ON t.[科目代号] = d.[科目代号]
        ORDER BY t.[科目代号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_财务科目_代号] ON [财务科目] ([科目代号]);
END
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_财务科目_上级' AND object_id = OBJECT_ID(N'[财务科目]'))
    CREATE INDEX [IX_财务科目_上级] ON [财务科目] ([上级科目代号]);
GO

-- Updatedate holds the writers' text 'YYYY/MM/DD HH:mm:SS'.
CREATE TABLE [票据科目转换] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [发票科目代号] nvarchar(50)  NULL,
    [发票科目名称] nvarchar(100) NULL,
    [会计科目代号] nvarchar(50)  NULL,
    [会计科目名称] nvarchar(100) NULL,
    [备注]         nvarchar(500) NULL,
    [CzyDH]        nvarchar(50)  NULL,
    [Updatedate]   nvarchar(20)  NULL
);
CREATE INDEX [IX_票据科目转换_代号] ON [票据科目转换] ([发票科目代号]);
CREATE INDEX [IX_票据科目转换_科目] ON [票据科目转换] ([会计科目代号]);
GO

------------------------------------------------------------------------
-- Seals
------------------------------------------------------------------------

CREATE TABLE [XZ印章设置] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [编号]     nvarchar(20)   NULL,
    [名称]     nvarchar(100)  NOT NULL,
    [文件]     varbinary(max) NULL,
    [宽度]     float          NULL,
    [高度]     float          NULL,
    [部门]     nvarchar(50)   NULL,
    [岗位]     nvarchar(50)   NULL,
    [作废日期] datetime       NULL,
    [作废原因] nvarchar(500)  NULL,
    [已销毁]   bit            NULL,
    [销毁日期] datetime       NULL,
    [销毁人]   nvarchar(50)   NULL
);
CREATE UNIQUE INDEX [UX_XZ印章设置_名称] ON [XZ印章设置] ([名称]);
GO

------------------------------------------------------------------------
-- Urgency levels and auxiliary options of document names
------------------------------------------------------------------------

CREATE TABLE [XZ紧急程度] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [序]       int            NULL,
    [紧急程度] nvarchar(50)   NULL,
    [时限]     float          NULL,
    [岗位]     nvarchar(1000) NULL,
    [岗位编号] nvarchar(500)  NULL
);
GO

CREATE TABLE [XZ文件辅助选项] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [文件编号] nvarchar(50)  NULL,
    [选项]     nvarchar(200) NULL
);
CREATE INDEX [IX_XZ文件辅助选项_文件] ON [XZ文件辅助选项] ([文件编号]);
-- Payment methods, charge-period subjects, house natures
------------------------------------------------------------------------

CREATE TABLE [收款方式列表] (
    [ID]       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [收款方式] nvarchar(50)  NULL,
    [手续费]   bit           NULL,
    [费率]     float         NULL,
    [对应科目] nvarchar(50)  NULL,
    [备注]     nvarchar(200) NULL
);
CREATE INDEX [IX_收款方式列表_科目] ON [收款方式列表] ([对应科目]);
GO

CREATE TABLE [收款年月性质对应科目设置] (
    [ID]           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [收费项目代号] nvarchar(50)  NULL,
    [收费项目名称] nvarchar(100) NULL,
    [性质]         nvarchar(20)  NULL,
    [对应科目代号] nvarchar(50)  NULL,
    [收历年]       float         NULL DEFAULT 0,
    [收当年]       float         NULL DEFAULT 0,
    [预收当年]     float         NULL DEFAULT 0,
    [预收明年]     float         NULL DEFAULT 0
);
CREATE INDEX [IX_收款年月性质对应科目设置_项目] ON [收款年月性质对应科目设置] ([收费项目代号], [性质]);
CREATE INDEX [IX_收款年月性质对应科目设置_科目] ON [收款年月性质对应科目设置] ([对应科目代号]);
GO

CREATE TABLE [FWXZK] (
    [FWXZ_ID] int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [FWXZ_DH] nvarchar(20)  NULL,
    [FWXZ_XZ] nvarchar(50)  NULL
);
CREATE INDEX [IX_FWXZK_DH] ON [FWXZK] ([FWXZ_DH]);
GO

------------------------------------------------------------------------
-- Code widths and unique keys. This section also runs on its own against an existing
-- database (from the SET lines below to the end): narrow code columns are widened; each
-- key is created only when no rows clash; otherwise it prints which key was skipped and
-- lists the clashing rows. Keep one row of each listed group (change or delete the
-- others in the owning window), then run this section again.
------------------------------------------------------------------------

SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
GO

-- Code columns as wide as the codes they receive (departments, posts, department
-- categories and offices are nvarchar(50) where they are kept): an existing database
-- made by an older script has them at nvarchar(20). Widening keeps the rows. SQL Server
-- alters no column that an index names (in its keys or its filter), so the office code
-- columns lose their indexes first, in the same transaction as the widening: the plain
-- index is made again there, the unique key by its own block below. A failure rolls
-- the whole batch back (XACT_ABORT), so a second run finds the column as it was.
SET XACT_ABORT ON;
GO

IF COL_LENGTH(N'开票管理处对应税控钥匙设置', N'管理处代号') < 100
BEGIN
    BEGIN TRANSACTION;
    IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_税控钥匙_管理处' AND object_id = OBJECT_ID(N'[开票管理处对应税控钥匙设置]'))
        DROP INDEX [UX_税控钥匙_管理处] ON [开票管理处对应税控钥匙设置];
    DECLARE @plain bit = 0;
    IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_税控钥匙_管理处' AND object_id = OBJECT_ID(N'[开票管理处对应税控钥匙设置]'))
    BEGIN
        SET @plain = 1;
        DROP INDEX [IX_税控钥匙_管理处] ON [开票管理处对应税控钥匙设置];
    END
    ALTER TABLE [开票管理处对应税控钥匙设置] ALTER COLUMN [管理处代号] nvarchar(50) NULL;
    IF @plain = 1
        CREATE INDEX [IX_税控钥匙_管理处] ON [开票管理处对应税控钥匙设置] ([管理处代号]);
    COMMIT TRANSACTION;
END
GO

IF COL_LENGTH(N'税控盘收费项目设置', N'管理处') < 100
BEGIN
    BEGIN TRANSACTION;
    DECLARE @plain bit = 0;
    IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_税控盘收费项目_管理处' AND object_id = OBJECT_ID(N'[税控盘收费项目设置]'))
    BEGIN
        SET @plain = 1;
        DROP INDEX [IX_税控盘收费项目_管理处] ON [税控盘收费项目设置];
    END
    ALTER TABLE [税控盘收费项目设置] ALTER COLUMN [管理处] nvarchar(50) NULL;
    IF @plain = 1
        CREATE INDEX [IX_税控盘收费项目_管理处] ON [税控盘收费项目设置] ([管理处]);
    COMMIT TRANSACTION;
END
GO

-- The other widenings stand alone: each in its own batch and without XACT_ABORT, so one
-- that fails leaves the others done.
SET XACT_ABORT OFF;
GO

IF COL_LENGTH(N'预算体系索引', N'部门类别代号') < 100
    ALTER TABLE [预算体系索引] ALTER COLUMN [部门类别代号] nvarchar(50) NULL;
GO
IF COL_LENGTH(N'预算审核路径设置', N'部门编号') < 100
    ALTER TABLE [预算审核路径设置] ALTER COLUMN [部门编号] nvarchar(50) NULL;
GO
IF COL_LENGTH(N'预算审核路径设置', N'岗位编号') < 100
    ALTER TABLE [预算审核路径设置] ALTER COLUMN [岗位编号] nvarchar(50) NULL;
GO
IF COL_LENGTH(N'预算调整审批路径', N'部门编号') < 100
    ALTER TABLE [预算调整审批路径] ALTER COLUMN [部门编号] nvarchar(50) NULL;
GO
IF COL_LENGTH(N'预算调整审批路径', N'岗位编号') < 100
    ALTER TABLE [预算调整审批路径] ALTER COLUMN [岗位编号] nvarchar(50) NULL;
GO

-- One conversion entry per invoice subject code.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_票据科目转换_代号' AND object_id = OBJECT_ID(N'[票据科目转换]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [票据科目转换] WHERE [发票科目代号] IS NOT NULL GROUP BY [发票科目代号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_票据科目转换_代号 not created: rows of [票据科目转换] share [发票科目代号]; the clashing rows follow.';
        SELECT t.* FROM [票据科目转换] t
        INNER JOIN (SELECT [发票科目代号] FROM [票据科目转换] WHERE [发票科目代号] IS NOT NULL GROUP BY [发票科目代号] HAVING COUNT(*) > 1) d ON t.[发票科目代号] = d.[发票科目代号]
        ORDER BY t.[发票科目代号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_票据科目转换_代号] ON [票据科目转换] ([发票科目代号]) WHERE [发票科目代号] IS NOT NULL;
END
GO

-- One mapping per charge item and nature.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_收款年月性质对应科目设置_项目' AND object_id = OBJECT_ID(N'[收款年月性质对应科目设置]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [收款年月性质对应科目设置] WHERE [收费项目代号] IS NOT NULL AND [性质] IS NOT NULL GROUP BY [收费项目代号], [性质] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_收款年月性质对应科目设置_项目 not created: rows of [收款年月性质对应科目设置] share [收费项目代号], [性质]; the clashing rows follow.';
        SELECT t.* FROM [收款年月性质对应科目设置] t
        INNER JOIN (SELECT [收费项目代号], [性质] FROM [收款年月性质对应科目设置] WHERE [收费项目代号] IS NOT NULL AND [性质] IS NOT NULL GROUP BY [收费项目代号], [性质] HAVING COUNT(*) > 1) d ON t.[收费项目代号] = d.[收费项目代号] AND t.[性质] = d.[性质]
        ORDER BY t.[收费项目代号], t.[性质];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_收款年月性质对应科目设置_项目] ON [收款年月性质对应科目设置] ([收费项目代号], [性质]) WHERE [收费项目代号] IS NOT NULL AND [性质] IS NOT NULL;
END
GO

-- One countersign path per path number.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_合同会签路径设置_编号' AND object_id = OBJECT_ID(N'[合同会签路径设置]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [合同会签路径设置] WHERE [路径编号] IS NOT NULL GROUP BY [路径编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_合同会签路径设置_编号 not created: rows of [合同会签路径设置] share [路径编号]; the clashing rows follow.';
        SELECT t.* FROM [合同会签路径设置] t
        INNER JOIN (SELECT [路径编号] FROM [合同会签路径设置] WHERE [路径编号] IS NOT NULL GROUP BY [路径编号] HAVING COUNT(*) > 1) d ON t.[路径编号] = d.[路径编号]
        ORDER BY t.[路径编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_合同会签路径设置_编号] ON [合同会签路径设置] ([路径编号]) WHERE [路径编号] IS NOT NULL;
END
GO

-- One link per expense category and subject.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_科目类别对应科目_科目' AND object_id = OBJECT_ID(N'[科目类别对应科目]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [科目类别对应科目] WHERE [类别] IS NOT NULL AND [科目代号] IS NOT NULL GROUP BY [类别], [科目代号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_科目类别对应科目_科目 not created: rows of [科目类别对应科目] share [类别], [科目代号]; the clashing rows follow.';
        SELECT t.* FROM [科目类别对应科目] t
        INNER JOIN (SELECT [类别], [科目代号] FROM [科目类别对应科目] WHERE [类别] IS NOT NULL AND [科目代号] IS NOT NULL GROUP BY [类别], [科目代号] HAVING COUNT(*) > 1) d ON t.[类别] = d.[类别] AND t.[科目代号] = d.[科目代号]
        ORDER BY t.[类别], t.[科目代号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_科目类别对应科目_科目] ON [科目类别对应科目] ([类别], [科目代号]) WHERE [类别] IS NOT NULL AND [科目代号] IS NOT NULL;
END
GO

-- One expense category per name, ended or not: subjects, links and reimbursement paths
-- know a category by its name alone.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_科目类别_类别' AND object_id = OBJECT_ID(N'[科目类别]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [科目类别] WHERE [类别] IS NOT NULL GROUP BY [类别] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_科目类别_类别 not created: rows of [科目类别] share [类别]; the clashing rows follow.';
        SELECT t.* FROM [科目类别] t
        INNER JOIN (SELECT [类别] FROM [科目类别] WHERE [类别] IS NOT NULL GROUP BY [类别] HAVING COUNT(*) > 1) d ON t.[类别] = d.[类别]
        ORDER BY t.[类别];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_科目类别_类别] ON [科目类别] ([类别]) WHERE [类别] IS NOT NULL;
END
GO

-- One house nature per code.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_FWXZK_DH' AND object_id = OBJECT_ID(N'[FWXZK]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [FWXZK] WHERE [FWXZ_DH] IS NOT NULL GROUP BY [FWXZ_DH] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_FWXZK_DH not created: rows of [FWXZK] share [FWXZ_DH]; the clashing rows follow.';
        SELECT t.* FROM [FWXZK] t
        INNER JOIN (SELECT [FWXZ_DH] FROM [FWXZK] WHERE [FWXZ_DH] IS NOT NULL GROUP BY [FWXZ_DH] HAVING COUNT(*) > 1) d ON t.[FWXZ_DH] = d.[FWXZ_DH]
        ORDER BY t.[FWXZ_DH];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_FWXZK_DH] ON [FWXZK] ([FWXZ_DH]) WHERE [FWXZ_DH] IS NOT NULL;
END
GO

-- One reimbursement path in force per path code (an ended path's code may be used again).
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_报销审批路径设置_代号' AND object_id = OBJECT_ID(N'[报销审批路径设置]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [报销审批路径设置] WHERE [审批路径代号] IS NOT NULL AND [终止日期] IS NULL GROUP BY [审批路径代号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_报销审批路径设置_代号 not created: rows of [报销审批路径设置] share [审批路径代号]; the clashing rows follow.';
        SELECT t.* FROM [报销审批路径设置] t
        INNER JOIN (SELECT [审批路径代号] FROM [报销审批路径设置] WHERE [审批路径代号] IS NOT NULL AND [终止日期] IS NULL GROUP BY [审批路径代号] HAVING COUNT(*) > 1) d ON t.[审批路径代号] = d.[审批路径代号]
        ORDER BY t.[审批路径代号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_报销审批路径设置_代号] ON [报销审批路径设置] ([审批路径代号]) WHERE [审批路径代号] IS NOT NULL AND [终止日期] IS NULL;
END
GO

-- One management office per code.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_设置管理处_DH' AND object_id = OBJECT_ID(N'[设置管理处]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [设置管理处] WHERE [GYD_DH] IS NOT NULL GROUP BY [GYD_DH] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_设置管理处_DH not created: rows of [设置管理处] share [GYD_DH]; the clashing rows follow.';
        SELECT t.* FROM [设置管理处] t
        INNER JOIN (SELECT [GYD_DH] FROM [设置管理处] WHERE [GYD_DH] IS NOT NULL GROUP BY [GYD_DH] HAVING COUNT(*) > 1) d ON t.[GYD_DH] = d.[GYD_DH]
        ORDER BY t.[GYD_DH];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_设置管理处_DH] ON [设置管理处] ([GYD_DH]) WHERE [GYD_DH] IS NOT NULL;
END
GO

-- One bill type per code.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_票据类型_代号' AND object_id = OBJECT_ID(N'[票据类型]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [票据类型] WHERE [票据类型代号] IS NOT NULL GROUP BY [票据类型代号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_票据类型_代号 not created: rows of [票据类型] share [票据类型代号]; the clashing rows follow.';
        SELECT t.* FROM [票据类型] t
        INNER JOIN (SELECT [票据类型代号] FROM [票据类型] WHERE [票据类型代号] IS NOT NULL GROUP BY [票据类型代号] HAVING COUNT(*) > 1) d ON t.[票据类型代号] = d.[票据类型代号]
        ORDER BY t.[票据类型代号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_票据类型_代号] ON [票据类型] ([票据类型代号]) WHERE [票据类型代号] IS NOT NULL;
END
GO

-- One tax-control key row per office.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_税控钥匙_管理处' AND object_id = OBJECT_ID(N'[开票管理处对应税控钥匙设置]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [开票管理处对应税控钥匙设置] WHERE [管理处代号] IS NOT NULL GROUP BY [管理处代号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_税控钥匙_管理处 not created: rows of [开票管理处对应税控钥匙设置] share [管理处代号]; the clashing rows follow.';
        SELECT t.* FROM [开票管理处对应税控钥匙设置] t
        INNER JOIN (SELECT [管理处代号] FROM [开票管理处对应税控钥匙设置] WHERE [管理处代号] IS NOT NULL GROUP BY [管理处代号] HAVING COUNT(*) > 1) d ON t.[管理处代号] = d.[管理处代号]
        ORDER BY t.[管理处代号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_税控钥匙_管理处] ON [开票管理处对应税控钥匙设置] ([管理处代号]) WHERE [管理处代号] IS NOT NULL;
END
GO

-- One supplier per supplier number.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_供方信息_编号' AND object_id = OBJECT_ID(N'[供方信息]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [供方信息] WHERE [供应商编号] IS NOT NULL GROUP BY [供应商编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_供方信息_编号 not created: rows of [供方信息] share [供应商编号]; the clashing rows follow.';
        SELECT t.* FROM [供方信息] t
        INNER JOIN (SELECT [供应商编号] FROM [供方信息] WHERE [供应商编号] IS NOT NULL GROUP BY [供应商编号] HAVING COUNT(*) > 1) d ON t.[供应商编号] = d.[供应商编号]
        ORDER BY t.[供应商编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_供方信息_编号] ON [供方信息] ([供应商编号]) WHERE [供应商编号] IS NOT NULL;
END
GO

-- One auxiliary option per document and option text.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_XZ文件辅助选项_选项' AND object_id = OBJECT_ID(N'[XZ文件辅助选项]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [XZ文件辅助选项] WHERE [文件编号] IS NOT NULL AND [选项] IS NOT NULL GROUP BY [文件编号], [选项] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_XZ文件辅助选项_选项 not created: rows of [XZ文件辅助选项] share [文件编号], [选项]; the clashing rows follow.';
        SELECT t.* FROM [XZ文件辅助选项] t
        INNER JOIN (SELECT [文件编号], [选项] FROM [XZ文件辅助选项] WHERE [文件编号] IS NOT NULL AND [选项] IS NOT NULL GROUP BY [文件编号], [选项] HAVING COUNT(*) > 1) d ON t.[文件编号] = d.[文件编号] AND t.[选项] = d.[选项]
        ORDER BY t.[文件编号], t.[选项];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_XZ文件辅助选项_选项] ON [XZ文件辅助选项] ([文件编号], [选项]) WHERE [文件编号] IS NOT NULL AND [选项] IS NOT NULL;
END
GO

-- One urgency level per name.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_XZ紧急程度_名称' AND object_id = OBJECT_ID(N'[XZ紧急程度]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [XZ紧急程度] WHERE [紧急程度] IS NOT NULL GROUP BY [紧急程度] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_XZ紧急程度_名称 not created: rows of [XZ紧急程度] share [紧急程度]; the clashing rows follow.';
        SELECT t.* FROM [XZ紧急程度] t
        INNER JOIN (SELECT [紧急程度] FROM [XZ紧急程度] WHERE [紧急程度] IS NOT NULL GROUP BY [紧急程度] HAVING COUNT(*) > 1) d ON t.[紧急程度] = d.[紧急程度]
        ORDER BY t.[紧急程度];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_XZ紧急程度_名称] ON [XZ紧急程度] ([紧急程度]) WHERE [紧急程度] IS NOT NULL;
END
GO

-- One step per post in a countersign path.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_合同类型流转路径设置_岗位' AND object_id = OBJECT_ID(N'[合同类型流转路径设置]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [合同类型流转路径设置] WHERE [路径编号] IS NOT NULL AND [岗位编号] IS NOT NULL GROUP BY [路径编号], [岗位编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_合同类型流转路径设置_岗位 not created: rows of [合同类型流转路径设置] share [路径编号], [岗位编号]; the clashing rows follow.';
        SELECT t.* FROM [合同类型流转路径设置] t
        INNER JOIN (SELECT [路径编号], [岗位编号] FROM [合同类型流转路径设置] WHERE [路径编号] IS NOT NULL AND [岗位编号] IS NOT NULL GROUP BY [路径编号], [岗位编号] HAVING COUNT(*) > 1) d ON t.[路径编号] = d.[路径编号] AND t.[岗位编号] = d.[岗位编号]
        ORDER BY t.[路径编号], t.[岗位编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_合同类型流转路径设置_岗位] ON [合同类型流转路径设置] ([路径编号], [岗位编号]) WHERE [路径编号] IS NOT NULL AND [岗位编号] IS NOT NULL;
END
GO

-- One step per post in a document's default routing path.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_XZ文件默认流转路径设置_岗位' AND object_id = OBJECT_ID(N'[XZ文件默认流转路径设置]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [XZ文件默认流转路径设置] WHERE [文件编号] IS NOT NULL AND [岗位编号] IS NOT NULL GROUP BY [文件编号], [岗位编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_XZ文件默认流转路径设置_岗位 not created: rows of [XZ文件默认流转路径设置] share [文件编号], [岗位编号]; the clashing rows follow.';
        SELECT t.* FROM [XZ文件默认流转路径设置] t
        INNER JOIN (SELECT [文件编号], [岗位编号] FROM [XZ文件默认流转路径设置] WHERE [文件编号] IS NOT NULL AND [岗位编号] IS NOT NULL GROUP BY [文件编号], [岗位编号] HAVING COUNT(*) > 1) d ON t.[文件编号] = d.[文件编号] AND t.[岗位编号] = d.[岗位编号]
        ORDER BY t.[文件编号], t.[岗位编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_XZ文件默认流转路径设置_岗位] ON [XZ文件默认流转路径设置] ([文件编号], [岗位编号]) WHERE [文件编号] IS NOT NULL AND [岗位编号] IS NOT NULL;
END
GO

-- One document type per type code.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_XZ文件类型_编号' AND object_id = OBJECT_ID(N'[XZ文件类型]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [XZ文件类型] WHERE [类型编号] IS NOT NULL GROUP BY [类型编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_XZ文件类型_编号 not created: rows of [XZ文件类型] share [类型编号]; the clashing rows follow.';
        SELECT t.* FROM [XZ文件类型] t
        INNER JOIN (SELECT [类型编号] FROM [XZ文件类型] WHERE [类型编号] IS NOT NULL GROUP BY [类型编号] HAVING COUNT(*) > 1) d ON t.[类型编号] = d.[类型编号]
        ORDER BY t.[类型编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_XZ文件类型_编号] ON [XZ文件类型] ([类型编号]) WHERE [类型编号] IS NOT NULL;
END
GO

-- One supplier category per code.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_供方类别_编号' AND object_id = OBJECT_ID(N'[供方类别]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [供方类别] WHERE [供方类别编号] IS NOT NULL GROUP BY [供方类别编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_供方类别_编号 not created: rows of [供方类别] share [供方类别编号]; the clashing rows follow.';
        SELECT t.* FROM [供方类别] t
        INNER JOIN (SELECT [供方类别编号] FROM [供方类别] WHERE [供方类别编号] IS NOT NULL GROUP BY [供方类别编号] HAVING COUNT(*) > 1) d ON t.[供方类别编号] = d.[供方类别编号]
        ORDER BY t.[供方类别编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_供方类别_编号] ON [供方类别] ([供方类别编号]) WHERE [供方类别编号] IS NOT NULL;
END
GO

-- One budget system per code, terminated ones included.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_预算体系索引_编号' AND object_id = OBJECT_ID(N'[预算体系索引]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [预算体系索引] WHERE [体系编号] IS NOT NULL GROUP BY [体系编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_预算体系索引_编号 not created: rows of [预算体系索引] share [体系编号]; the clashing rows follow.';
        SELECT t.* FROM [预算体系索引] t
        INNER JOIN (SELECT [体系编号] FROM [预算体系索引] WHERE [体系编号] IS NOT NULL GROUP BY [体系编号] HAVING COUNT(*) > 1) d ON t.[体系编号] = d.[体系编号]
        ORDER BY t.[体系编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_预算体系索引_编号] ON [预算体系索引] ([体系编号]) WHERE [体系编号] IS NOT NULL;
END
GO

-- One budget system per name, terminated ones included.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_预算体系索引_名称' AND object_id = OBJECT_ID(N'[预算体系索引]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [预算体系索引] WHERE [体系名称] IS NOT NULL GROUP BY [体系名称] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_预算体系索引_名称 not created: rows of [预算体系索引] share [体系名称]; the clashing rows follow.';
        SELECT t.* FROM [预算体系索引] t
        INNER JOIN (SELECT [体系名称] FROM [预算体系索引] WHERE [体系名称] IS NOT NULL GROUP BY [体系名称] HAVING COUNT(*) > 1) d ON t.[体系名称] = d.[体系名称]
        ORDER BY t.[体系名称];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_预算体系索引_名称] ON [预算体系索引] ([体系名称]) WHERE [体系名称] IS NOT NULL;
END
GO

-- One budget adjustment approval path per path code, whatever its system.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_预算调整审批路径设置_编号' AND object_id = OBJECT_ID(N'[预算调整审批路径设置]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [预算调整审批路径设置] WHERE [审批路径编号] IS NOT NULL GROUP BY [审批路径编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_预算调整审批路径设置_编号 not created: rows of [预算调整审批路径设置] share [审批路径编号]; the clashing rows follow.';
        SELECT t.* FROM [预算调整审批路径设置] t
        INNER JOIN (SELECT [审批路径编号] FROM [预算调整审批路径设置] WHERE [审批路径编号] IS NOT NULL GROUP BY [审批路径编号] HAVING COUNT(*) > 1) d ON t.[审批路径编号] = d.[审批路径编号]
        ORDER BY t.[审批路径编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_预算调整审批路径设置_编号] ON [预算调整审批路径设置] ([审批路径编号]) WHERE [审批路径编号] IS NOT NULL;
END
GO

-- One budget adjustment subject category per name.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_预算调整科目类别_类别' AND object_id = OBJECT_ID(N'[预算调整科目类别]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [预算调整科目类别] WHERE [科目类别] IS NOT NULL GROUP BY [科目类别] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_预算调整科目类别_类别 not created: rows of [预算调整科目类别] share [科目类别]; the clashing rows follow.';
        SELECT t.* FROM [预算调整科目类别] t
        INNER JOIN (SELECT [科目类别] FROM [预算调整科目类别] WHERE [科目类别] IS NOT NULL GROUP BY [科目类别] HAVING COUNT(*) > 1) d ON t.[科目类别] = d.[科目类别]
        ORDER BY t.[科目类别];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_预算调整科目类别_类别] ON [预算调整科目类别] ([科目类别]) WHERE [科目类别] IS NOT NULL;
END
GO

-- A maker has each department once.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_报销部门设置_部门' AND object_id = OBJECT_ID(N'[报销部门设置]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [报销部门设置] WHERE [岗位编号] IS NOT NULL AND [部门编号] IS NOT NULL GROUP BY [岗位编号], [部门编号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_报销部门设置_部门 not created: rows of [报销部门设置] share [岗位编号], [部门编号]; the clashing rows follow.';
        SELECT t.* FROM [报销部门设置] t
        INNER JOIN (SELECT [岗位编号], [部门编号] FROM [报销部门设置] WHERE [岗位编号] IS NOT NULL AND [部门编号] IS NOT NULL GROUP BY [岗位编号], [部门编号] HAVING COUNT(*) > 1) d ON t.[岗位编号] = d.[岗位编号] AND t.[部门编号] = d.[部门编号]
        ORDER BY t.[岗位编号], t.[部门编号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_报销部门设置_部门] ON [报销部门设置] ([岗位编号], [部门编号]) WHERE [岗位编号] IS NOT NULL AND [部门编号] IS NOT NULL;
END
GO

-- One group per name.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_Group_GroupName' AND object_id = OBJECT_ID(N'[Group]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [Group] WHERE [GroupName] IS NOT NULL GROUP BY [GroupName] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_Group_GroupName not created: rows of [Group] share [GroupName]; the clashing rows follow.';
        SELECT t.* FROM [Group] t
        INNER JOIN (SELECT [GroupName] FROM [Group] WHERE [GroupName] IS NOT NULL GROUP BY [GroupName] HAVING COUNT(*) > 1) d ON t.[GroupName] = d.[GroupName]
        ORDER BY t.[GroupName];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_Group_GroupName] ON [Group] ([GroupName]) WHERE [GroupName] IS NOT NULL;
END
GO

-- One payment method per name.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_收款方式列表_收款方式' AND object_id = OBJECT_ID(N'[收款方式列表]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [收款方式列表] WHERE [收款方式] IS NOT NULL GROUP BY [收款方式] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_收款方式列表_收款方式 not created: rows of [收款方式列表] share [收款方式]; the clashing rows follow.';
        SELECT t.* FROM [收款方式列表] t
        INNER JOIN (SELECT [收款方式] FROM [收款方式列表] WHERE [收款方式] IS NOT NULL GROUP BY [收款方式] HAVING COUNT(*) > 1) d ON t.[收款方式] = d.[收款方式]
        ORDER BY t.[收款方式];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_收款方式列表_收款方式] ON [收款方式列表] ([收款方式]) WHERE [收款方式] IS NOT NULL;
END
GO

-- One house nature per name.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_FWXZK_XZ' AND object_id = OBJECT_ID(N'[FWXZK]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [FWXZK] WHERE [FWXZ_XZ] IS NOT NULL GROUP BY [FWXZ_XZ] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_FWXZK_XZ not created: rows of [FWXZK] share [FWXZ_XZ]; the clashing rows follow.';
        SELECT t.* FROM [FWXZK] t
        INNER JOIN (SELECT [FWXZ_XZ] FROM [FWXZK] WHERE [FWXZ_XZ] IS NOT NULL GROUP BY [FWXZ_XZ] HAVING COUNT(*) > 1) d ON t.[FWXZ_XZ] = d.[FWXZ_XZ]
        ORDER BY t.[FWXZ_XZ];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_FWXZK_XZ] ON [FWXZK] ([FWXZ_XZ]) WHERE [FWXZ_XZ] IS NOT NULL;
END
GO

-- Each office its own number prefix.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_设置管理处_编号字' AND object_id = OBJECT_ID(N'[设置管理处]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [设置管理处] WHERE [编号字] IS NOT NULL GROUP BY [编号字] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_设置管理处_编号字 not created: rows of [设置管理处] share [编号字]; the clashing rows follow.';
        SELECT t.* FROM [设置管理处] t
        INNER JOIN (SELECT [编号字] FROM [设置管理处] WHERE [编号字] IS NOT NULL GROUP BY [编号字] HAVING COUNT(*) > 1) d ON t.[编号字] = d.[编号字]
        ORDER BY t.[编号字];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_设置管理处_编号字] ON [设置管理处] ([编号字]) WHERE [编号字] IS NOT NULL;
END
GO

-- An employee is granted an office once.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_授权小区_管理处' AND object_id = OBJECT_ID(N'[授权小区]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [授权小区] WHERE [工号] IS NOT NULL AND [管理处代号] IS NOT NULL GROUP BY [工号], [管理处代号] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_授权小区_管理处 not created: rows of [授权小区] share [工号], [管理处代号]; the clashing rows follow.';
        SELECT t.* FROM [授权小区] t
        INNER JOIN (SELECT [工号], [管理处代号] FROM [授权小区] WHERE [工号] IS NOT NULL AND [管理处代号] IS NOT NULL GROUP BY [工号], [管理处代号] HAVING COUNT(*) > 1) d ON t.[工号] = d.[工号] AND t.[管理处代号] = d.[管理处代号]
        ORDER BY t.[工号], t.[管理处代号];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_授权小区_管理处] ON [授权小区] ([工号], [管理处代号]) WHERE [工号] IS NOT NULL AND [管理处代号] IS NOT NULL;
END
GO
