/*
 * Builds the larger generated company in a new SQLite file. generate opens the file through
 * bench::createWithSchema, which leaves a transaction open, and fills a temporary counting table
 * seq. It then runs each block of kData in array order, with :n replaced by the department count,
 * and commits once at the end. Blocks read rows that earlier blocks wrote: the permissions block
 * updates the posts the organisation block made, and the budget formulas select the subjects
 * inserted just before them. So the array's order must be kept. Any failing statement ends the
 * process through check, naming its block's area.
 */
#pragma once
// The generated company of the window benchmark and of the count test: every table the
// windows read, in proportion to a number of departments, written into a SQLite file
// built from db/schema.sql.
#include "OrganisationGenerator.h"

#include <QString>
#include <sqlite3.h>

namespace company {

// Rows of the generated company. Every statement sees :n, the number of departments,
// and the recursive table seq(i) counting from 1; each fills one area's tables in
// proportion to it. A window that lands later adds its line here.
struct DataBlock {
    // Name of the block, printed by check with SQLite's message when one of its statements fails.
    const char* area;
    // One or more statements separated by semicolons, run by a single sqlite3_exec. Every :n is
    // replaced as text by the department count before the block runs, and every generated row
    // number comes from seq.
    const char* sql;
};
// Worked through for 1,000 departments: the organisation block makes 1,000 departments (500 and
// 1000 ended) and 2,000 posts with their employees. Post 100000 + i sits in department (i - 1) %
// 1000 + 1, so posts 1 and 1001 share department 1. Offices are 1000 / 100 = 10 (GL1 to GL10, for
// departments 7 to 70). Reimbursement paths are 1000 / 40 = 25, with 5 steps each. Subjects are
// 250: roots 1001 to 1100 and 150 children, the first of which is '100200001' under 1002.
inline const DataBlock kData[] = {
    {"organisation",
     "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '职能部门'), ('02', '管理处');"
     "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '管理岗'), ('02', '操作岗');"
     "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 终止日期, 序号, 显示协调位置)"
     " SELECT i, '部门' || i, CASE WHEN i % 7 = 0 THEN '02' ELSE '01' END,"
     "  CASE WHEN i > 1 AND i % 500 = 0 THEN '2022-06-30 00:00:00' END, i, :n - i FROM seq WHERE i <= :n;"
     // A five-way tree; every department also has an older link elsewhere.
     "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期)"
     " SELECT i, max(1, (i - 2) / 5), '2010-01-01 00:00:00' FROM seq WHERE i BETWEEN 2 AND :n;"
     "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期)"
     " SELECT i, (i - 2) / 5 + 1, '2018-01-01 00:00:00' FROM seq WHERE i BETWEEN 2 AND :n;"
     // Two posts per department, each held by an employee of its own.
     "INSERT INTO 员工档案 (工号, 姓名, 岗位编号) SELECT 500000 + i, '员工' || i, 100000 + i FROM seq WHERE i <= 2 * :n;"
     "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期)"
     " SELECT 100000 + i, '岗位' || i, (i - 1) % :n + 1, '01', 500000 + i, '2015-01-01 00:00:00'"
     " FROM seq WHERE i <= 2 * :n;"},
    {"offices",
     "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) SELECT 'GL' || i, '管理处' || i, i * 7"
     " FROM seq WHERE i <= :n / 100;"},
    {"permissions",
     "INSERT INTO ApplicationModule (SuperiorModuleID, Name, ApplicationModuleID, Memo)"
     " SELECT '', 'Quillon', 'Quillon', 'Quillon';"
     "INSERT INTO ApplicationModule (SuperiorModuleID, Name, ApplicationModuleID, Memo)"
     " SELECT 'Quillon', '命令' || i, '命令' || i, 'Quillon' FROM seq WHERE i <= 40;"
     "INSERT INTO [Group] (GroupID, GroupName, FileLevel) SELECT 'G' || i, '组' || i, 1 FROM seq WHERE i <= :n / 100;"
     "INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom)"
     " SELECT 'G' || g.i, '命令' || c.i, 'Quillon', 1 FROM seq g, seq c WHERE g.i <= :n / 100 AND c.i <= 20;"
     "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权)"
     " SELECT 'G' || g.i, 100000 + (g.i * 10 + p.i) % (2 * :n) + 1, 1 FROM seq g, seq p"
     " WHERE g.i <= :n / 100 AND p.i <= 10;"
     "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号)"
     " SELECT '类型' || (i % 20), (i - 1) % :n + 1, 100000 + i FROM seq WHERE i <= :n / 10;"
     "INSERT INTO 报销部门设置 (岗位编号, 部门编号) SELECT 100000 + i, (i * 3) % :n + 1 FROM seq WHERE i <= :n / 10;"
     "UPDATE 岗位信息new SET 非本部门制单 = 1 WHERE 岗位代号 % 10 = 0;"
     "INSERT INTO 授权小区 (工号, 管理处代号) SELECT 500000 + i, 'GL' || (i % (:n / 100) + 1) FROM seq WHERE i <= :n / 10;"},
    {"reimbursement paths",
     "INSERT INTO 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限, 起始日期)"
     " SELECT 'BX' || i, '报销路径' || i, '01', '日常', 0, 10000, '2020-01-01 00:00:00' FROM seq WHERE i <= :n / 40;"
     "INSERT INTO 报销审批路径 (报销审批ID, 审批环节序号, 部门代号, 岗位代号, 起始日期)"
     " SELECT p.i, s.i, (p.i * 5 + s.i) % :n + 1, 100000 + (p.i * 5 + s.i) % (2 * :n) + 1, '2020-01-01 00:00:00'"
     " FROM seq p, seq s WHERE p.i <= :n / 40 AND s.i <= 5;"},
    {"sign-off workflows",
     "INSERT INTO 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期)"
     " SELECT 'QB' || i, '签报流程' || i, '类别' || (i % 5), '01', '2020-01-01' FROM seq WHERE i <= :n / 40;"
     "INSERT INTO 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序)"
     " SELECT 'QB' || p.i, (p.i * 5 + s.i) % :n + 1, 100000 + (p.i * 5 + s.i) % (2 * :n) + 1, s.i"
     " FROM seq p, seq s WHERE p.i <= :n / 40 AND s.i <= 5;"},
    {"bonus flows",
     "INSERT INTO 奖金类审批流程设置 (编号, 提交部门, 流水号)"
     " SELECT printf('JL-%06d', i), '|' || (i % :n + 1) || ' 部门' || (i % :n + 1) || '|' || ((i + 1) % :n + 1)"
     "  || ' 部门' || ((i + 1) % :n + 1) || '|' || ((i + 2) % :n + 1) || ' 部门' || ((i + 2) % :n + 1), i"
     " FROM seq WHERE i <= :n / 40;"
     "INSERT INTO 奖金类审批流程详细 (编号, 序, 部门, 岗位)"
     " SELECT printf('JL-%06d', p.i), s.i, (p.i * 5 + s.i) % :n + 1, 100000 + (p.i * 5 + s.i) % (2 * :n) + 1"
     " FROM seq p, seq s WHERE p.i <= :n / 40 AND s.i <= 5;"},
    {"invoicing",
     "INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 最大额, 类别, 行数, 无票据编号)"
     " SELECT printf('PJ%04d', i), '票据' || i, i % 2, i % 2 * 10, 50, 10000, '发票', 0, 0 FROM seq WHERE i <= :n / 100;"
     "INSERT INTO 开票管理处对应税控钥匙设置 (管理处代号, 管理处名称, 税控钥匙标识, 税控钥匙密码, 启用日期)"
     " SELECT 'GL' || i, '管理处' || i, 'K' || i, 'P' || i, '2024-01-01 00:00:00' FROM seq WHERE i <= :n / 100;"
     "INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率)"
     " SELECT 'GL' || o.i, s.i, 3040000 + s.i, '项目' || s.i, 6 FROM seq o, seq s WHERE o.i <= :n / 100 AND s.i <= 20;"
     "INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 最大额, 类别, 行数, 无票据编号)"
     " SELECT printf('PX%06d', i), '票据' || i, i % 2, i % 2 * 10, 50, 10000, '收据', 0, 0 FROM seq WHERE i <= :n / 4;"
     "INSERT INTO 开票服务器及纳税人设置 (开票服务器域名, 服务器端口号, 纳税人识别号, 纳税人名称, 纳税人地址电话, 纳税人银行账号)"
     " VALUES ('invoice.example', '8080', '91440300000000000X', '纳税人', '地址 电话', '银行 账号');"
     "INSERT INTO Quillon表 (名称, 值) SELECT CASE WHEN i % 2 = 0 THEN '扫码支付接口' ELSE '电子发票接口' END, 'http://pay.example/' || i"
     " FROM seq WHERE i <= 20;"},
    // A chart of accounts of :n / 4 subjects: 100 roots, the rest their children.
    {"accounting",
     "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 预算, 非预算, 其他, 支出项, 费用类别, 备注)"
     " SELECT 1000 + i, '科目' || i, NULL, 1, 0, 0, i % 2, '费用', '' FROM seq WHERE i <= 100;"
     "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 预算, 非预算, 其他, 支出项, 费用类别, 备注, 终止日期)"
     " SELECT (1001 + i % 100) || printf('%05d', i), '明细科目' || i, 1001 + i % 100, 1, 0, 0, i % 2, '费用', '',"
     "  CASE WHEN i % 200 = 0 THEN '2023-12-31 00:00:00' END FROM seq WHERE i <= :n / 4 - 100;"
     "INSERT INTO 科目类别 (类别, 税额科目, 终止) SELECT '科目类别' || i, 1000 + i, 0 FROM seq WHERE i <= 20;"
     "INSERT INTO 科目类别对应科目 (类别, 科目代号, 科目名称)"
     " SELECT '科目类别' || (i % 20 + 1), (1001 + i % 100) || printf('%05d', i), '明细科目' || i FROM seq WHERE i <= :n / 4 - 100;"
     // Charge items: one in five a deposit, the rest in the seven other charge classes.
     "INSERT INTO SetupSFXM (DH, XM, bz, 对应科目, 显示名称, 收费类别, 票据类型, 税率, 应税科目, 押金, 终止日期)"
     " SELECT i, '收费项目' || i, '', (1001 + i % 100) || printf('%05d', i), '项目' || i,"
     "  CASE WHEN i % 5 = 0 THEN '押金' ELSE (SELECT value FROM json_each('[\"日常收费\",\"停车收费\",\"装修收费\","
     "\"进户收费\",\"代收费\",\"其它\",\"分等收费\"]') WHERE key = i % 7) END,"
     ""
     "  'PJ0001', 6, 1001, i % 5 = 0, CASE WHEN i % 300 = 0 THEN '2023-12-31 00:00:00' END FROM seq WHERE i <= :n / 4;"
     "INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号, 收历年, 收当年, 预收当年, 预收明年)"
     " SELECT i, '收费项目' || i, CASE i % 2 WHEN 0 THEN '收当年' ELSE '收历年' END, (1001 + i % 100) || printf('%05d', i),"
     "  1, 1, 0, 0 FROM seq WHERE i <= :n / 4;"
     "INSERT INTO 收款方式列表 (收款方式, 手续费, 费率, 对应科目, 备注) SELECT '收款方式' || i, i % 2, 0.006, 1001, '' FROM seq WHERE i <= 50;"
     "INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) SELECT printf('%04d', i), '房屋性质' || i FROM seq WHERE i <= 500;"
     "INSERT INTO 票据科目转换 (发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称)"
     " SELECT 'FP' || i, '发票科目' || i, 1000 + i % 100 + 1, '科目' || (i % 100 + 1) FROM seq WHERE i <= :n / 4;"},
    // Document types and :n document names, a number rule each; the first name has
    // :n / 4 auxiliary options and a default path of 2,000 steps, the next few five steps.
    {"documents",
     "INSERT INTO XZ文件类型 (类型编号, 类型名称) SELECT printf('LX%02d', i), '文件类型' || i FROM seq WHERE i <= 50;"
     "INSERT INTO XZ文件名称 (文件编号, 文件名称, 文件类型, 是否公告, 是否通知, 流程类型, 设置日期, 审批文件, 公用, 修改路径,"
     "  部门主管审批, 印章名称, 撤消日期)"
     " SELECT printf('WJ%06d', i), '文件' || i, printf('LX%02d', (i - 1) % 50 + 1), i % 2, (i + 1) % 2, '多级',"
     "  '2020-01-01 00:00:00', 1, i % 3 = 0, 1, 0, '印章1', CASE WHEN i % 400 = 0 THEN '2023-12-31 00:00:00' END"
     " FROM seq WHERE i <= :n;"
     "INSERT INTO 编码规则 (编号, 名称, 文头, 是否部门简称, 是否含年, 是否含月, 是否含日, 间隔符, 流水号位数, 能否设置日期)"
     " SELECT printf('WJ%06d', i), '文件' || i, '文', 1, 1, 0, 0, '-', 6, 0 FROM seq WHERE i <= :n;"
     "INSERT INTO XZ文件附件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容)"
     " SELECT i, printf('WJ%06d', i), '附件' || i, 'doc', x'00' FROM seq WHERE i <= 200;"
     "INSERT INTO XZ文件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容)"
     " SELECT i, printf('WJ%06d', i), '模板' || i, 'rtf', CAST('{\\rtf1 模板}' AS BLOB) FROM seq WHERE i <= 200;"
     "INSERT INTO XZ文件辅助选项 (文件编号, 选项) SELECT 'WJ000001', '选项' || i FROM seq WHERE i <= :n / 4;"
     "INSERT INTO XZ文件辅助选项 (文件编号, 选项) SELECT printf('WJ%06d', i), '选项' FROM seq WHERE i BETWEEN 2 AND :n;"
     "INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 单级流转, 需要回复)"
     " SELECT 'WJ000001', s.i % :n + 1, 100000 + s.i % (2 * :n) + 1, s.i, 0, 0 FROM seq s WHERE s.i <= 2000;"
     "INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 单级流转, 需要回复)"
     " SELECT printf('WJ%06d', p.i), (p.i * 5 + s.i) % :n + 1, 100000 + (p.i * 5 + s.i) % (2 * :n) + 1, s.i, 0, 0"
     " FROM seq p, seq s WHERE p.i BETWEEN 2 AND :n / 40 AND s.i <= 5;"
     "INSERT INTO 文件使用部门设置 (文件编号, 部门) SELECT printf('LX%02d', i % 50 + 1), i FROM seq WHERE i <= :n;"
     "INSERT INTO XZ紧急程度 (序, 紧急程度, 时限, 岗位, 岗位编号) SELECT i, '紧急' || i, i * 4, '岗位' || i, 100000 + i"
     " FROM seq WHERE i <= 20;"
     "INSERT INTO 紧急程度时间段设置 (名称, 时间长度, 岗位) SELECT '紧急' || (i % 20 + 1), i, 100000 + i FROM seq WHERE i <= 200;"
     "INSERT INTO XZ印章设置 (编号, 名称, 宽度, 高度, 部门, 岗位) SELECT 'YZ' || i, '印章' || i, 40, 40, i, 100000 + i"
     " FROM seq WHERE i <= 200;"},
    // :n / 4 contract types, each with a signing path of five steps; the first path has
    // 2,000 steps. Contract handlers for one department in ten.
    {"contracts",
     "INSERT INTO 合同类型 (合同类型编号, 合同类型, 合同类别, 字, 对应科目, 公用)"
     " SELECT printf('HT%05d', i), '合同类型' || i, CASE i % 3 WHEN 0 THEN '收款合同' WHEN 1 THEN '付款合同' ELSE '其他' END, '合', 1000 + i % 100 + 1, (i + 1) % 2 FROM seq WHERE i <= :n / 4;"
     "INSERT INTO 合同信息 (合同编号, 合同名称, 合同类型) SELECT 'C' || i, '合同' || i, printf('HT%05d', i % (:n / 4) + 1)"
     " FROM seq WHERE i <= :n;"
     "INSERT INTO 合同使用部门设置 (合同类型编号, 部门) SELECT printf('HT%05d', i % (:n / 4) + 1), i FROM seq WHERE i <= :n;"
     "INSERT INTO 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 路径说明, 单级流转, 主管, 开始日期, 印章名称,"
     "  对应行政文件编号, 对应行政文件名称, LSH)"
     " SELECT printf('HT%05d', t.i) || '-' || p.i, '路径' || p.i, printf('HT%05d', t.i), '', 0, 0, '2020-01-01 00:00:00',"
     "  '印章1', 'WJ000001', '文件1', p.i FROM seq t, seq p WHERE t.i <= :n / 4 AND p.i <= 2;"
     "INSERT INTO 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号)"
     " SELECT 'HT00001-1', s.i % :n + 1, 100000 + s.i % (2 * :n) + 1, 0, s.i FROM seq s WHERE s.i <= 2000;"
     "INSERT INTO 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号)"
     " SELECT printf('HT%05d', t.i) || '-1', (t.i * 5 + s.i) % :n + 1, 100000 + (t.i * 5 + s.i) % (2 * :n) + 1, 0, s.i"
     " FROM seq t, seq s WHERE t.i BETWEEN 2 AND :n / 4 AND s.i <= 5;"
     "INSERT INTO 合同会签路径覆盖范围 (合同会签路径编号, 部门编号, 开始日期) SELECT 'HT00001-1', i, '2020-01-01 00:00:00'"
     " FROM seq WHERE i <= :n / 4;"
     "INSERT INTO 岗位属性 (岗位属性, 岗位属性名称) SELECT printf('%02d', i), '属性' || i FROM seq WHERE i <= 10;"
     "UPDATE 岗位类别 SET 岗位属性 = '01';"
     "INSERT INTO 合同事务处理人 (部门, 岗位, 起草, 查看, 开始日期) SELECT i * 10, 100000 + i * 10, 1, 1, '2020-01-01 00:00:00'"
     " FROM seq WHERE i <= :n / 10;"
     "INSERT INTO 合同事务处理人覆盖部门 (处理人ID, 部门, 开始日期) SELECT i % (:n / 10) + 1, i, '2020-01-01 00:00:00'"
     " FROM seq WHERE i <= :n;"
     "INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型, 开始日期) SELECT i % (:n / 10) + 1, printf('HT%05d', i % (:n / 4) + 1),"
     " '2020-01-01 00:00:00' FROM seq WHERE i <= :n;"},
    // :n suppliers, each with its unit, a service and two departments.
    {"suppliers",
     "INSERT INTO 供方类别 (供方类别编号, 类别名称, 物资, 服务) SELECT printf('%02d', i), '供方类别' || i, i % 2, 1 FROM seq WHERE i <= 20;"
     "INSERT INTO 供方信息 (供应商编号, 供应商名称, 类别, 开始日期, 结束日期, 备注)"
     " SELECT printf('GY%06d', i), '供应商' || i, printf('%02d', i % 20 + 1), '2020-01-01',"
     "  CASE WHEN i % 50 = 0 THEN '2021-01-01' END, '' FROM seq WHERE i <= :n;"
     "INSERT INTO 供方单位基本信息 (供应商编号, 中文名称, 公司所在地, 详细地址, 注册资金, 联系人, 联系人电话, 注册日期)"
     " SELECT printf('GY%06d', i), '供应商' || i, '深圳', '地址' || i, 100, '联系人' || i, '0755', '2019-01-01' FROM seq WHERE i <= :n;"
     "INSERT INTO 供方服务内容信息 (供应商编号, 服务内容, 开始日期) SELECT printf('GY%06d', i), '服务' || i, '2020-01-01 00:00:00'"
     " FROM seq WHERE i <= :n;"
     "INSERT INTO 供方对应部门 (供应商编号, 职能部门编号) SELECT printf('GY%06d', i % :n + 1), i FROM seq WHERE i <= 2 * :n;"},
    // Budget systems: the first with :n / 5 subjects (each fifth with a formula), the second small.
    {"budget",
     "INSERT INTO 预算体系索引 (体系编号, 体系名称, 预算计划字, 部门类别代号, 预算类型, 预算控制, 起始日期)"
     " SELECT 'TX' || i, '预算体系' || i, '预', '01', '费用', '控制', '2020-01-01 00:00:00' FROM seq WHERE i <= 2;"
     "INSERT INTO 预算体系明细表 (体系ID, 明细科目代号, 科目名称, 是否有公式, 数据来源, 月度预算输入方式, 起始日期, 序)"
     " SELECT 1, (1001 + i % 100) || printf('%05d', i), '明细科目' || i, i % 5 = 0, '', '平均', '2020-01-01 00:00:00', i"
     " FROM seq WHERE i <= :n / 5;"
     "INSERT INTO 预算体系明细表 (体系ID, 明细科目代号, 科目名称, 是否有公式, 数据来源, 月度预算输入方式, 起始日期, 序)"
     " SELECT 2, 1000 + i, '科目' || i, 0, '', '平均', '2020-01-01 00:00:00', i FROM seq WHERE i <= 20;"
     "INSERT INTO 公式表 (体系明细ID, 公式, 起始日期) SELECT ID, 'R' || (ID - 1) || 'E*2', '2020-01-01 00:00:00'"
     " FROM 预算体系明细表 WHERE 体系ID = 1 AND 是否有公式 = 1;"
     "INSERT INTO 预算审核路径设置 (体系ID, 环节序号, 部门编号, 岗位编号, 起始日期) SELECT 1, i, i, 100000 + i, '2020-01-01 00:00:00'"
     " FROM seq WHERE i <= 5;"},
};

// Lets this namespace's calls name what failed with a QString, such as a block's area.
// bench::check counts OK, DONE and ROW as success; any other code prints the name with SQLite's
// last message and exits with status 1.
inline void check(int rc, sqlite3* h, const QString& what) { bench::check(rc, h, what.toUtf8().constData()); }

// The counting table holds 1 to 2 * departments + 100: for 1,000 departments that is 1 to 2,100.
// Each block draws its row numbers from it, and a cross join such as seq g, seq c pairs every row
// in one range with every row in the other. Being TEMP, seq lives in the connection's temporary
// database, not in the file.
inline void generate(const QString& path, int departments)
{
    // createWithSchema exits the process if db/schema.sql cannot be read or fails to run. It
    // returns with a transaction already begun, so every block below lands in the file at the
    // single commit.
    sqlite3* h = bench::createWithSchema(path);
    // A counting table, as long as the longest block needs.
    check(sqlite3_exec(h,
                       QStringLiteral("CREATE TEMP TABLE seq (i INTEGER PRIMARY KEY);"
                                      "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1)"
                                      " INSERT INTO seq SELECT i FROM c;")
                           .arg(2 * departments + 100)
                           .toUtf8()
                           .constData(),
                       nullptr, nullptr, nullptr),
          h, "seq");
    // Size 0: the schema alone, where a window costs what it costs without its rows.
    for (const DataBlock& block : kData) {
        // With zero departments the loop stops before the first block, so the file gets the schema
        // and nothing else. The temporary seq is still filled with 1 to 100, but it is not kept.
        if (departments == 0)
            break;
        // The block's text is UTF-8 and may hold several statements.
        QString sql = QString::fromUtf8(block.sql);
        // The substitution is textual, so SQLite sees a literal integer and divides as integers.
        // For 1,000 departments ':n / 40' reads '1000 / 40', which is 25 paths, and '2 * :n' gives
        // 2,000 posts. Under 40 departments a quotient like :n / 40 is 0, and a select bounded by
        // it adds no rows.
        sql.replace(QStringLiteral(":n"), QString::number(departments));
        // sqlite3_exec runs the block's statements one after another and stops at the first that
        // fails. check then prints the area with SQLite's message and exits with the transaction
        // uncommitted.
        check(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), h, QString::fromUtf8(block.area));
    }
    // Commits the transaction createWithSchema began; until here none of the generated rows is
    // committed.
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h, "commit");
    // Closing the connection also drops the temporary seq table.
    sqlite3_close(h);
}

}  // namespace company
