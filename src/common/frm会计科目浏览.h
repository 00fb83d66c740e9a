#pragma once
// The subject picker: the chart of accounts as a tree; "选择" hands the chosen subject
// to the window that opened it, by the mode that caller set.
//
//   auto* picker = frm会计科目浏览::Open();           // the one picker, loaded, empty mode
//   picker->PreFill(Text3->text());                   // optional: code and name boxes
//   picker->SetCaller(frm会计科目浏览::ContractType, this,
//                     [this](const QString& code, const QString& name) { Text3->setText(code + " " + name); });
//   picker->ShowModally();                            // or ShowModeless()
//
// The caller is held through a QPointer: a caller closed meanwhile receives nothing and
// the picker says so. A mode that is not one of Modes() (letter case and blanks count)
// makes the picker a plain browser whose "选择" only closes it.
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>

class frm会计科目浏览 : public Form {
    QUILLON_FORM(frm会计科目浏览)
public:
    using Handover = std::function<void(const QString& code, const QString& name)>;

    static const QString InvoiceConversion;  // "会计科目转换"
    static const QString PeriodNature;       // "年月性质"
    static const QString ContractType;       // "合同类型设置"
    static const QString CategorySubjects;   // "科目类别设置"
    static const QString CategoryTax;        // "科目类别设置(税额)"
    // The modes in the order "选择" compares them with the tag.
    static const QStringList& Modes();
    // What the picker says when the caller of the mode has been closed.
    static const QString CallerGone;

    frm会计科目浏览();

    // The open picker, or a new one, loaded (tree filled) and with an empty mode.
    static frm会计科目浏览* Open();
    // The open picker, or nullptr.
    static frm会计科目浏览* Instance();

    // Sets the mode and where the choice of that mode goes.
    void SetCaller(const QString& mode, QObject* caller, Handover handover);
    // The first and second blank-separated pieces of a subject text into the boxes
    // (both empty for empty text; the name empty when there is no blank); the tree opens
    // on that subject (on none for empty text), at once when the picker is open already.
    void PreFill(const QString& subjectText);
    // Modal: returns when the picker is closed.
    void ShowModally();
    // Without blocking, brought to the front.
    void ShowModeless();

    QString Tag;  // the mode

    TreeView* TreeView1;
    std::array<QLabel*, 2> Label1{};
    std::array<QLineEdit*, 2> Text1{};  // code, name
    QPushButton* Command1;  // 选择
    QPushButton* Command2;  // 取消

    void Form_Load() override;
    void Form_Activate();
    void TreeView1_NodeClick(Node* node);
    void Command1_Click();
    void Command2_Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void fillBoxes(const Node* node);
    // Selects and shows the node of the code box's subject; none when it names none.
    void highlightBoxCode();

    struct Receiver {
        QPointer<QObject> caller;
        Handover handover;
    };
    QHash<QString, Receiver> receivers_;
    bool firstActivation_ = false;
};
