#pragma once
// The one seal a document name or a contract countersign path uses, or none; stored as
// the seal's name in the record's 印章名称 and shown at the seal's real size.
#include "platform/widgets/Form.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <array>

class frm用印设置 : public Form {
    QUILLON_FORM(frm用印设置)
public:
    frm用印设置();

    std::array<QLabel*, 2> Label1{};
    QLineEdit* Text1;     // the chosen seal; property "Tag": the stored name
    QListWidget* List1;   // "无", then the seals in use
    QFrame* Picture1;     // property "Tag": "合同用印" for a countersign path
    QLabel* Image1;       // the picture, stretched to the seal's size
    QPushButton* Command1;  // 确定
    QPushButton* Command2;  // 取消
    QCheckBox* Check1;

    // The opener's hand-over: the record's key, and whether it is a countersign path.
    void setRecord(const QString& key, bool contractPath);

    void Form_Load() override;
    void Activate();
    void List1_Click();
    void Command1_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool contractPath() const { return Picture1->property("Tag").toString() == QStringLiteral("合同用印"); }
    QString key() const { return property("Tag").toString(); }
    struct Seal {
        QPixmap picture;
        QString sizes;  // 高度 + "," + 宽度
    };
    QVector<Seal> seals_;  // by list position; 0 is "无"
};
