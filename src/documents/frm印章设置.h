#pragma once
// The seal register (XZ印章设置): name, code, picture, size in centimetres, keeping
// department and post. Seals are ended with a date and a reason, never deleted.
#include "common/DepartmentTree.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <array>

class frm印章设置 : public Form {
    QUILLON_FORM(frm印章设置)
public:
    frm印章设置();

    std::array<QLabel*, 11> Label1{};
    QCheckBox* Check1;      // 按管理部门
    QLineEdit* Text10;
    QPushButton* Command9;
    QCheckBox* Check2;      // 按管理人
    QLineEdit* Text1;
    QPushButton* Command12; // 查询
    QCheckBox* Check3;      // 显示已终止使用的印章设置
    FlexGrid* MSFlexGrid1;
    QWidget* Picture1;      // bottom panel
    QGroupBox* Frame1;
    QScrollArea* Picture2;  // the viewer; its bars are HScroll1 and VScroll1
    QLabel* Picture3;       // the picture; property "Tag": the picture file on show
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;
    ClickLabel* Label2;     // choose the picture
    QGroupBox* Frame2;
    QLineEdit* Text2;       // 名称
    QLineEdit* Text3;       // 高度
    QLineEdit* Text4;       // 宽度
    QLineEdit* Text5;       // department
    QPushButton* Command1;
    QLineEdit* Text6;       // post
    QPushButton* Command2;
    QLineEdit* Text7;       // holder
    QListWidget* List1;     // posts of the department; item data: post code
    QPushButton* Command5;  // 新增 / 取消新增
    QPushButton* Command6;  // 确定
    QPushButton* Command7;  // 终止使用
    QPushButton* Command8;  // 退出
    QGroupBox* Frame3;      // 印章销毁记录: an ended seal's destruction
    QLineEdit* Text8;
    QPushButton* Command3;
    QLineEdit* Text9;
    QPushButton* Command4;
    QFrame* Picture4;       // department picker; property "Tag": "Text5" or "Text10"
    TreeView* TreeView1;
    QPushButton* Command10;
    QPushButton* Command11;
    QFrame* Picture5;       // reason panel
    QPlainTextEdit* Text11;
    QPushButton* Command13;
    QPushButton* Command14;
    StatusBar* StatusBar1;

    static QString 编号生成();
    void 印章列表();
    void 新增状态();
    void 初始状态();

    void Form_Load() override;
    void Form_Resize() override;
    void MSFlexGrid1_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command13_Click();
    void Command3_Click();
    void Command4_Click();
    void Command10_Click();
    void Command2_Click();
    void List1_Click();
    void Label2_Click();

protected:
    bool event(QEvent* e) override;

private:
    void showSizes(double height, double width);
    bool adding() const { return Command5->text() == QStringLiteral("取消新增"); }
    qint64 shownId_ = 0;
    // The seal shown before 新增, shown again when the add is cancelled.
    qint64 beforeAddId_ = 0;
    // The list row of the seal shown; -1 when none is.
    int shownRow() const;
    // Nothing highlighted: the boxes show no listed seal.
    void chooseNoRow();
    void emptyBoxes();
    void showPicture(const QPixmap& picture, const QString& file);
    void showCaption(bool shown);
    void updatePaneStop();
    QVector<Db::Row> postsOf(const QString& departmentCode) const;
    void fillPosts(const QVector<Db::Row>& posts);
    // The highlight on the seal the boxes show, or on no row when they show none.
    void highlightShown();
    // The checks an add and an edit share; false after the message.
    bool checked();
    void paintRow(int row, const QColor& color);

    DepartmentTree departments_;
};
