#pragma once
// The approval (countersign) paths of one contract type (合同会签路径设置), edited in the
// grid: number, name, single-level and department-head flags, description; saved, ended
// and restored from action cells that also open the path's departments, steps and seal.
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/GridCellEditor.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <functional>

class frm合同审批会签路径 : public Form {
    QUILLON_FORM(frm合同审批会签路径)
public:
    frm合同审批会签路径();

    QLabel* Label1;     // heading; property "Tag": the contract type's code
    QCheckBox* Check1;  // 查看已终止的路径
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;   // the cell editor
    QFrame* Picture1;   // the document panel
    QLabel* Label2;
    ClickLabel* Image3; // closes the panel
    QListWidget* List1; // "无" and the document names
    QPushButton* Command2;  // 确定
    QPushButton* Command1;  // 取消

    void setContractType(const QString& caption, const QString& typeCode);
    void setOwnerWindow(QWidget* owner) { owner_ = owner; }

    void Form_Load() override;
    void 刷新路径();
    qint64 新增路径();
    qint64 修改路径();
    void MSFlexGrid1_Click();
    void Command2_Click();
    void ClosePanel();

    static const QString AutoNumber;  // "<保存时自动生成>"

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString typeCode() const { return Label1->property("Tag").toString(); }
    qint64 rowId(int row) const;
    void appendNewRow();
    void setAction(int row, int col, const QString& text, const QColor& fore, const QColor& back = QColor());
    void openEditor(int row, int col);
    bool editorKey(QKeyEvent* k);
    void move(int step);
    void refuse(const QString& text, int row, int col);
    void openChild(int row, int col);
    void endOrRestore(int row);
    void openDocumentPanel(int row);

    GridCellEditor* editor_;
    // A flag cell's text when its box opened: the box takes no typing, so Esc gives it back here.
    QString flagOpening_;
    QPointer<QWidget> owner_;
    int panelRow_ = -1;
    // 文件编号 and 文件名称 of each item of List1, by row; null for "无".
    QStringList documentCodes_, documentNames_;
};
