#include "accounting/frm收款年月性质对应科目设置.h"
#include "common/StoredReferences.h"
#include "platform/program/Shell.h"

#include "platform/widgets/ListFill.h"

#include <QSignalBlocker>

#include "common/CodeNameText.h"
#include "common/References.h"
#include "common/ShownRecord.h"
#include "common/frm会计科目浏览.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/input/Input.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "platform/widgets/RadioGroup.h"
#include "shell/ModuleProcedures.h"

#include <QFontMetrics>
#include <algorithm>

namespace {
using twips::Placed;

constexpr int ItemCodeCol = 5;
constexpr int IdCol = 6;

const QStringList Classes = {QStringLiteral("日常收费"), QStringLiteral("停车收费"), QStringLiteral("装修收费"),
                             QStringLiteral("进户收费"), QStringLiteral("代收费"),   QStringLiteral("其它"),
                             QStringLiteral("分等收费"), QStringLiteral("押金")};
const QStringList Natures = {QStringLiteral("收历年"), QStringLiteral("收当年"), QStringLiteral("预收当年"),
                             QStringLiteral("预收明年")};

// The checks of the save: OK button, no icon, the default title.
void Say(const QString& text) { MsgBox(text, vb::vbOKOnly); }
}  // namespace

frm收款年月性质对应科目设置::frm收款年月性质对应科目设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("收款年月性质对应科目设置"));
    setTwipsSize(10680, 6660);
    setFixedBorder();

    Label1[3] = Placed(new QLabel(QStringLiteral("费用类别"), this), "Label1(3)", 120, 165, 900, 255);
    Combo2 = Placed(new QComboBox(this), "Combo2", 1080, 120, 2400, 330);
    Combo2->addItems(Classes);
    Combo2->setCurrentIndex(-1);

    MSFlexGrid1 = Placed(new FlexGrid(this), "MSFlexGrid1", 120, 570, 10320, 3300);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "序  |<日常收费项目                |<年月性质  |<对应科目代号             |<对应科目名称                              ||"));
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->setRows(1);

    Label1[0] = Placed(new QLabel(QStringLiteral("日常收费项目"), this), "Label1(0)", 120, 4080, 1200, 255);
    Combo1 = Placed(new QComboBox(this), "Combo1", 1380, 4035, 3000, 330);
    Frame1 = Placed(new QGroupBox(this), "Frame1", 4560, 3960, 5880, 480);
    for (int i = 0; i < 4; ++i)
        Option1[i] = Placed(new QRadioButton(Natures[i], Frame1), QStringLiteral("Option1(%1)").arg(i),
                            120 + i * 1440, 120, 1380, 300);
    MakeRadioGroup(Option1);
    Label1[1] = Placed(new QLabel(QStringLiteral("对应科目代号"), this), "Label1(1)", 120, 4620, 1200, 255);
    Text1[0] = Placed(new QLineEdit(this), "Text1(0)", 1380, 4575, 3000, 330);
    Label1[2] = Placed(new QLabel(QStringLiteral("对应科目名称"), this), "Label1(2)", 4560, 4620, 1200, 255);
    Text1[1] = Placed(new QLineEdit(this), "Text1(1)", 5820, 4575, 3000, 330);
    Command5 = Placed(new QPushButton(QStringLiteral("检索财务科目"), this), "Command5", 8940, 4545, 1500, 390);
    LimitToColumn(Text1[0], QStringLiteral("收款年月性质对应科目设置"), QStringLiteral("对应科目代号"));
    LimitToColumn(Text1[1], QStringLiteral("财务科目"), QStringLiteral("科目名称"));
    TakesValue(Text1[0], ValueKind::Code);

    auto button = [this](const char* name, const QString& caption, double left) {
        return Placed(new QPushButton(caption, this), name, left, 5280, 1300, 420);
    };
    Command1 = button("Command1", QStringLiteral("取消"), 5040);
    Command2 = button("Command2", QStringLiteral("确定"), 6420);
    Command3 = button("Command3", QStringLiteral("删除"), 7800);
    Command4 = button("Command4", QStringLiteral("退出"), 9180);

    auto on = [this](QPushButton* b, void (frm收款年月性质对应科目设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    };
    on(Command1, &frm收款年月性质对应科目设置::Command1_Click);
    on(Command2, &frm收款年月性质对应科目设置::Command2_Click);
    on(Command3, &frm收款年月性质对应科目设置::Command3_Click);
    on(Command4, &frm收款年月性质对应科目设置::Command4_Click);
    on(Command5, &frm收款年月性质对应科目设置::Command5_Click);
    connect(Combo2, &QComboBox::activated, this, [this] { Guard([&] { Combo2_Click(); }); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid1_Click(); }); });
}

void frm收款年月性质对应科目设置::Form_Load()
{
    Guard([&] {
        CenterInMdi(this);
        MSFlexGrid1->setColWidth(ItemCodeCol, 0);
        MSFlexGrid1->setColWidth(IdCol, 0);
        for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
            MSFlexGrid1->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
    });
}

void frm收款年月性质对应科目设置::Combo2_Click()
{
    // A class's items and mappings are read and listed: a while on a large chart.
    const BusyPointer busy(this);
    const QString chosenClass = Combo2->currentText();
    QVector<Db::Row> items, rows;
    try {
        // Both lists are read before either changes.
        items = Db::Query(QStringLiteral("Select * From SetupSFXM Where 收费类别=? Order By len(DH),DH"), {chosenClass});
        rows = Db::Query(
            QStringLiteral("Select 收款年月性质对应科目设置.*,XM,科目名称,SetupSFXM.DH") +
                // The item and the subject joined from the left: a mapping to a subject gone is
                // listed, marked, for its delete or change; one whose item is gone belongs to no
                // class any more and is listed, marked, under every class, for its delete.
                QStringLiteral(" From 收款年月性质对应科目设置 Left Join SetupSFXM ON 收款年月性质对应科目设置.收费项目代号=SetupSFXM.DH") +
                QStringLiteral(" Left Join 财务科目 On 收款年月性质对应科目设置.对应科目代号=财务科目.科目代号") +
                QStringLiteral(" Where (SetupSFXM.收费类别=? Or SetupSFXM.DH Is Null)") +
                QStringLiteral(" Order By 收费项目代号,收款年月性质对应科目设置.ID"),
            {chosenClass});
    } catch (...) {
        // The class whose items and mappings are listed stays the one shown.
        const QSignalBlocker quiet(Combo2);
        Combo2->setCurrentIndex(Combo2->findText(listedClass_));
        throw;
    }
    listedClass_ = chosenClass;
    Combo1->clear();
    QStringList texts;
    QVariantList codes;
    for (const Db::Row& r : items) {
        const QString dh = Db::Text(r, QStringLiteral("DH"));
        texts << CodeNameText(dh, Db::Text(r, QStringLiteral("XM")));
        codes << dh;
    }
    AddComboItems(Combo1, texts, codes);
    Combo1->setCurrentIndex(-1);
    MSFlexGrid1->setColWidth(ItemCodeCol, 0);
    MSFlexGrid1->setColWidth(IdCol, 0);

    const QVariant shown = shownId_;
    const bool modifying = Command1->text() == QStringLiteral("新增");
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setVisible(false);
    for (const Db::Row& r : rows) {
        const int row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        writeRow(row,
                 Db::IsNull(r, QStringLiteral("DH")) ? CodeNameText(Db::Text(r, QStringLiteral("收费项目代号")), GoneMark())
                                                     : Db::Text(r, QStringLiteral("XM")),
                 Db::Text(r, QStringLiteral("性质")),
                 Db::Text(r, QStringLiteral("对应科目代号")),
                 Db::IsNull(r, QStringLiteral("科目名称")) ? GoneMark() : Db::Text(r, QStringLiteral("科目名称")),
                 Db::Text(r, QStringLiteral("收费项目代号")));
        MSFlexGrid1->setTextMatrix(row, IdCol, Db::Text(r, QStringLiteral("ID")));
        MSFlexGrid1->setRowData(row, r.value(QStringLiteral("ID")));
    }
    widenColumns(1);
    MSFlexGrid1->setVisible(true);
    // The mapping shown stays shown, highlighted, while the class lists it; otherwise the
    // boxes show none, so nothing is in them that no row highlights.
    shownId_ = QVariant();
    if (!modifying)
        return;
    for (int r = 1; shown.isValid() && r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->RowData(r) == shown) {
            shownId_ = shown;
            Combo1->setCurrentIndex(Combo1->findData(MSFlexGrid1->TextMatrix(r, ItemCodeCol)));
            MSFlexGrid1->setRow(r);
            MSFlexGrid1->selectRow(r);
            return;
        }
    if (shown.isValid())
        showNothing();
}

void frm收款年月性质对应科目设置::showNothing()
{
    Command1->setText(QStringLiteral("新增"));
    Command3->setEnabled(true);
    clearMapping();
}

void frm收款年月性质对应科目设置::clearMapping()
{
    shownId_ = QVariant();
    Combo1->setCurrentIndex(-1);
    for (QRadioButton* b : Option1) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    Text1[0]->clear();
    Text1[1]->clear();
    MSFlexGrid1->clearSelection();
    MSFlexGrid1->setCurrentIndex(QModelIndex());
}

int frm收款年月性质对应科目设置::shownRow() const
{
    for (int r = 1; shownId_.isValid() && r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->RowData(r) == shownId_)
            return r;
    return 0;
}

void frm收款年月性质对应科目设置::mappingGone(const QString& message)
{
    Say(message);
    shownId_ = QVariant();
    Combo2_Click();
    showNothing();
}

void frm收款年月性质对应科目设置::writeRow(int row, const QString& itemName, const QString& nature,
                                          const QString& subjectCode, const QString& subjectName, const QString& itemCode)
{
    MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid1->setTextMatrix(row, 1, itemName);
    MSFlexGrid1->setTextMatrix(row, 2, nature);
    MSFlexGrid1->setTextMatrix(row, 3, subjectCode);
    MSFlexGrid1->setTextMatrix(row, 4, subjectName);
    MSFlexGrid1->setTextMatrix(row, ItemCodeCol, itemCode);
}

// Columns 0 to 4 grow to their widest text of the rows from fromRow on; they never narrow.
void frm收款年月性质对应科目设置::widenColumns(int fromRow)
{
    const QFontMetrics fm(font());
    for (int c = 0; c <= 4; ++c) {
        double widest = MSFlexGrid1->ColWidth(c);
        for (int r = fromRow; r < MSFlexGrid1->Rows(); ++r)
            widest = std::max(widest, twips::fromPx(fm.horizontalAdvance(MSFlexGrid1->TextMatrix(r, c))) + 90.0);
        if (widest > MSFlexGrid1->ColWidth(c))
            MSFlexGrid1->setColWidth(c, widest);
    }
}

void frm收款年月性质对应科目设置::MSFlexGrid1_Click()
{
    const int row = MSFlexGrid1->currentIndex().row();
    if (MSFlexGrid1->Rows() <= 1 || row < 1)
        return;
    Command1->setText(QStringLiteral("新增"));
    Command3->setEnabled(true);
    shownId_ = MSFlexGrid1->RowData(row);
    // The item is found by its code, so two items of one name are never confused.
    // A mapping whose item is gone, or that has no nature, shows none: nothing of the
    // mapping shown before stays in the boxes to be saved with this one.
    Combo1->setCurrentIndex(Combo1->findData(MSFlexGrid1->TextMatrix(row, ItemCodeCol)));
    const int nature = Natures.indexOf(MSFlexGrid1->TextMatrix(row, 2));
    for (int i = 0; i < int(Option1.size()); ++i) {
        Option1[i]->setAutoExclusive(false);
        Option1[i]->setChecked(i == nature);
        Option1[i]->setAutoExclusive(true);
    }
    Text1[0]->setText(MSFlexGrid1->TextMatrix(row, 3));
    Text1[1]->setText(MSFlexGrid1->TextMatrix(row, 4));
    MSFlexGrid1->selectRow(row);
}

void frm收款年月性质对应科目设置::enterAddMode()
{
    Command1->setText(QStringLiteral("取消"));
    Command3->setEnabled(false);
    Text1[0]->clear();
    Text1[1]->clear();
    Option1[0]->setFocus();
}

void frm收款年月性质对应科目设置::Command1_Click()
{
    if (Command1->text() == QStringLiteral("新增")) {
        enterAddMode();
        return;
    }
    // Cancelling returns to the mapping highlighted; with none, to none.
    if (MSFlexGrid1->currentIndex().row() >= 1) {
        MSFlexGrid1_Click();
        return;
    }
    showNothing();
}

QString frm收款年月性质对应科目设置::chosenNature() const
{
    for (int i = 0; i < 4; ++i)
        if (Option1[i]->isChecked())
            return Natures[i];
    return QString();
}

void frm收款年月性质对应科目设置::Command2_Click()
{
    if (Text1[0]->text().isEmpty() || Text1[1]->text().isEmpty()) {
        Refuse(Text1[0]->text().isEmpty() ? Text1[0] : Text1[1], QStringLiteral("请确定对应财务科目"));
        return;
    }
    if (Combo1->currentIndex() < 0) {
        Refuse(Combo1, QStringLiteral("请确定日常收费项目"));
        return;
    }
    // The item is the one chosen, known by its code as stored (" 1" is another item than
    // "1"), never by the text the list shows.
    const QString itemCode = Combo1->currentData().toString();
    const QString itemName = Combo1->currentText().mid(itemCode.size() + 1).trimmed();
    const QString nature = chosenNature();
    if (nature.isEmpty()) {
        Refuse(Option1[0], QStringLiteral("请确定年月性质"));
        return;
    }
    // A code typed in full-width forms is the subject the user means; a stored code is taken
    // as it is stored.
    QString subjectCode = Text1[0]->text();
    if (subjectCode != TrimCode(subjectCode) &&
        !Db::Exists(QStringLiteral("select 1 from 财务科目 where 科目代号=?"), {subjectCode}))
        subjectCode = TrimCode(subjectCode);
    // A mapping to a code the chart does not hold would vanish from the list. The grid shows
    // the subject's name as the chart holds it, whatever name was typed beside the code.
    const QVector<Db::Row> subject =
        Db::Query(QStringLiteral("select 科目代号, 科目名称 from 财务科目 where 科目代号=?"), {subjectCode});
    if (subject.isEmpty()) {
        Refuse(Text1[0], QStringLiteral("对应科目代号“") + subjectCode + QStringLiteral("”不是会计科目，请重新确定对应财务科目"));
        return;
    }
    const QString subjectName = Db::Text(subject.first(), QStringLiteral("科目名称"));
    if (Command1->text() == QStringLiteral("取消")) {
        if (KeyTaken(DeclaredKey(QStringLiteral("收款年月性质对应科目设置"), {QStringLiteral("收费项目代号"), QStringLiteral("性质")}),
                     {itemCode, nature})) {
            Refuse(Combo1, QStringLiteral("已经设置相应数据，不需新增！"));
            return;
        }
        qint64 id = 0;
        try {
            // The item and the subject in force still, in the insert's transaction.
            Db::Transaction t;
            if (const QString lapsed = LapsedRowRefusal(QStringLiteral("收款年月性质对应科目设置"),
                                                        {{QStringLiteral("收费项目代号"), itemCode}, {QStringLiteral("对应科目代号"), subjectCode}});
                !lapsed.isEmpty()) {
                Refuse(Combo1, lapsed);
                return;
            }
            id = Db::Insert(
                QStringLiteral("insert into 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号) values (?, ?, ?, ?)"),
                {itemCode, itemName, nature, subjectCode}, QStringLiteral("ID"));
            t.commit();
        } catch (const Db::Error& e) {
            // Another writer stored the pair between the check and the insert.
            if (!Db::IsDuplicateKey(e))
                throw;
            Refuse(Combo1, QStringLiteral("已经设置相应数据，不需新增！"));
            return;
        }
        const int row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        writeRow(row, itemName, nature, subjectCode, subjectName, itemCode);
        MSFlexGrid1->setTextMatrix(row, IdCol, QString::number(id));
        MSFlexGrid1->setRowData(row, id);
        widenColumns(row);
        // The new mapping is the chosen one, shown as a click on its row shows it.
        ShowSaved(MSFlexGrid1, row, [this] { MSFlexGrid1_Click(); });
        return;
    }
    // A change writes the mapping the boxes show, never one nobody chose.
    const int row = shownRow();
    if (row < 1) {
        Refuse(MSFlexGrid1, QStringLiteral("请先在列表中选择要修改的对应科目"));
        return;
    }
    const QVariant id = shownId_;
    // The pair is unique on a change as on an add; a row keeping its own pair is no clash.
    if (KeyTaken(DeclaredKey(QStringLiteral("收款年月性质对应科目设置"), {QStringLiteral("收费项目代号"), QStringLiteral("性质")}),
                 {itemCode, nature}, id)) {
        Refuse(Combo1, QStringLiteral("已经设置相应数据，不能修改为重复的收费项目与年月性质！"));
        return;
    }
    // An item or subject ended or deleted at another console since it was chosen; the ones
    // the mapping holds already stay.
    Db::Transaction t;
    if (const QString lapsed = LapsedRowRefusal(QStringLiteral("收款年月性质对应科目设置"),
                                                {{QStringLiteral("收费项目代号"), itemCode}, {QStringLiteral("对应科目代号"), subjectCode}},
                                                QStringLiteral("ID"), id);
        !lapsed.isEmpty()) {
        Refuse(Combo1, lapsed);
        return;
    }
    const int changed =
        Db::Exec(QStringLiteral("update 收款年月性质对应科目设置 set 收费项目代号=?, 收历年=0, 收当年=0, 预收当年=0, 预收明年=0,"
                                " 性质=?, 对应科目代号=?, 收费项目名称=? where ID=?"),
                 {itemCode, nature, subjectCode, itemName, id});
    t.commit();
    if (changed == 0)
        return mappingGone(QStringLiteral("该对应科目已被删除，没有修改任何记录！"));
    writeRow(row, itemName, nature, subjectCode, subjectName, itemCode);
    widenColumns(row);
    ShowSaved(MSFlexGrid1, row, [this] { MSFlexGrid1_Click(); });
}

void frm收款年月性质对应科目设置::Command3_Click()
{
    const int row = shownRow();
    if (Command1->text() != QStringLiteral("新增"))
        return;
    if (row < 1) {
        Refuse(MSFlexGrid1, QStringLiteral("请先在列表中选择要删除的对应科目"));
        return;
    }
    if (AskBeforeLoss(QStringLiteral("是否要删除“") + MSFlexGrid1->TextMatrix(row, 1) + QStringLiteral(" ") +
                   MSFlexGrid1->TextMatrix(row, 2) + QStringLiteral("”的对应科目设置？"),
               vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
        return;
    const int deleted = Db::Exec(QStringLiteral("delete from 收款年月性质对应科目设置 where ID=?"), {MSFlexGrid1->RowData(row)});
    if (deleted == 0)
        return mappingGone(QStringLiteral("该对应科目已被删除，没有删除任何记录！"));
    MSFlexGrid1->RemoveItem(row);
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    // The deleted mapping leaves the form: a new one starts from its first box.
    enterAddMode();
    clearMapping();
    Combo1->setFocus();
}

void frm收款年月性质对应科目设置::Command4_Click() { Unload(); }

void frm收款年月性质对应科目设置::Command5_Click()
{
    auto* picker = frm会计科目浏览::Open();
    // The picker opens on the subject the boxes hold.
    const QString code = Text1[0]->text().trimmed();
    picker->PreFill(code.isEmpty() ? QString() : code + QLatin1Char(' ') + Text1[1]->text());
    picker->SetCaller(frm会计科目浏览::PeriodNature, this, [this](const QString& code, const QString& name) {
        Text1[0]->setText(code);
        Text1[1]->setText(name);
    });
    picker->ShowModally();
}
