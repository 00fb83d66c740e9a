#pragma once
// Every number box of the menu's windows and the range its meaning and its column give it:
// the value sweep holds each box it meets to it (a number box missing here fails it), and
// the saves are held to it window by window.
#include <QString>
#include <QVector>

namespace testsupport {

struct NumberBox {
    QString key;  // the menu command "/" the box's name
    double min;
    double max;
    int decimals;  // digits after the point it takes
};

inline const QVector<NumberBox>& NumberBoxes()
{
    static const double amount = 999999999999.99;  // a decimal(18,2) amount, exact in a double
    static const QVector<NumberBox> boxes = {
        {QStringLiteral("报销审批路径设置/Text1(2)"), 0, amount, 2},     // 金额下限
        {QStringLiteral("报销审批路径设置/Text1(3)"), 0, amount, 2},     // 金额上限
        {QStringLiteral("报销审批路径设置/txtLinkNumber"), 1, 999, 0},   // 环节序号
        {QStringLiteral("组策略/Text4"), 0, 99, 0},                       // 文件级别 (0: level 1)
        {QStringLiteral("管理项目设置/Text9(13)"), -amount, amount, 2},  // 结帐差额基数
        {QStringLiteral("印章设置/Text3"), 0.1, 30, 2},                  // 高度, centimetres
        {QStringLiteral("印章设置/Text4"), 0.1, 30, 2},                  // 宽度
        {QStringLiteral("票据类型设置/Text3"), 0, 99999999, 0},          // 面值, whole yuan
        {QStringLiteral("票据类型设置/Text4"), 1, 99999, 0},             // 每本份数
        {QStringLiteral("票据类型设置/Text5"), 0, 99999999.99, 2},       // 最大金额
        {QStringLiteral("票据类型设置/Text7"), 0, 999, 0},               // 票据行数
        {QStringLiteral("供应商设置/Text12"), 0, amount, 2},             // 注册资金
        {QStringLiteral("收费项目设置/Text1(3)"), 0, 100, 2},            // 税率, percent
        {QStringLiteral("押金项目设置/Text1(3)"), 0, 100, 2},            // 税率, percent
        {QStringLiteral("收费方式设置/Text1(1)"), 0, 100, 4},            // 手续费费率, percent
        {QStringLiteral("开票服务器及纳税人设置/Text1(1)"), 1, 65535, 0},  // 端口号
    };
    return boxes;
}

inline const NumberBox* FindNumberBox(const QString& key)
{
    for (const NumberBox& b : NumberBoxes())
        if (b.key == key)
            return &b;
    return nullptr;
}

}  // namespace testsupport
