#pragma once
// The auxiliary options of one document name (XZ文件辅助选项): short texts kept under
// its 文件编号. The opener fills Text1(0) (and Text1(1) for display) and shows it.
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVector>
#include <array>
#include <functional>

class frmXZ文件辅助选项设置 : public Form {
    QUILLON_FORM(frmXZ文件辅助选项设置)
public:
    frmXZ文件辅助选项设置();

    std::array<QLabel*, 4> Label1{};
    std::array<QLineEdit*, 2> Text1{};  // 文件编号, 文件名称
    QListWidget* List1;
    QLineEdit* Text2;
    QPushButton* Command1;  // 新增 / 取消
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除: no action
    QPushButton* Command4;  // 退出
    StatusBar* StatusBar1;

    void Activate();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();

protected:
    bool event(QEvent* e) override;

private:
    // Runs the write; false (and the window's duplicate message) when a unique key refused it.
    bool writtenUnlessDuplicate(const std::function<void()>& write);
    bool adding() const { return Command1->text() == QStringLiteral("取消"); }
    // The stored ID of a listed option; the list is only ever filled or appended to.
    qint64 idOf(QListWidgetItem* item) const { return ids_.value(List1->row(item)); }
    QVector<qint64> ids_;  // by list row
    bool filled_ = false;  // the list has been filled once
};
