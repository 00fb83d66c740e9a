/*
 * Maintains the FWXZK table of house natures, each a code and a name, through a list and two edit
 * boxes. FWXZCL fills the list and keeps each code as item data. A row change runs List9_Click,
 * which reads that code's row back into the boxes through the ShownRecord. The first button
 * switches between editing the highlighted nature and typing a new one, and its caption is the
 * state SSCommand2_Click reads to choose an update or an insert. Saving and deleting check the
 * code and name for clashes, let RecodeRecord or DeleteRecord run the statement, then update the
 * list in place instead of reloading it.
 */
#include "organisation/frm房屋性质设置.h"

#include <QSignalBlocker>

#include "common/CodeNameText.h"
#include "common/References.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/input/ColumnLimit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/input/Input.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"

#include <QPalette>

namespace {
using twips::Placed;

const QString Warning = QStringLiteral("警告");

// The list shows a Null column as nothing.
QString ItemText(const Db::Row& r)
{
    // Both columns are read as text, so a code 01 named 住宅 gives the item text "01 住宅".
    return Db::Text(r, QStringLiteral("FWXZ_DH")) + QLatin1Char(' ') + Db::Text(r, QStringLiteral("FWXZ_XZ"));
}
}  // namespace

QString frm房屋性质设置::ColumnOfTag(const QString& tag)
{
    // Column names are matched without regard to case; only these two are ever written.
    if (tag.compare(QStringLiteral("FWXZ_dh"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("FWXZ_DH");
    if (tag.compare(QStringLiteral("FWXZ_xz"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("FWXZ_XZ");
    // Any other tag yields an empty column name.
    return QString();
}

frm房屋性质设置::frm房屋性质设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("房屋性质设置"));
    setTwipsSize(5565, 4500);
    setFixedBorder();

    Frame1 = Placed(new QGroupBox(this), "Frame1", 120, 60, 5205, 3900);
    List9 = Placed(new ListBox(Frame1), "List9", 120, 240, 2520, 3480);
    Label5[0] = Placed(new QLabel(QStringLiteral("代号"), Frame1), "Label5(18)", 2820, 300, 600, 255);
    Text7[0] = Placed(new QLineEdit(Frame1), "Text7(0)", 3480, 255, 1560, 330);
    Label5[1] = Placed(new QLabel(QStringLiteral("性质"), Frame1), "Label5(19)", 2820, 780, 600, 255);
    Text7[1] = Placed(new QLineEdit(Frame1), "Text7(1)", 3480, 735, 1560, 330);
    // ColumnOfTag maps these tags in the same order as the boxes: index 0 is the code, index 1 the
    // name.
    Text7Tag = {QStringLiteral("FWXZ_dh"), QStringLiteral("FWXZ_xz")};
    Command3D16 = Placed(new QPushButton(QStringLiteral("新增"), Frame1), "Command3D16", 2820, 1380, 2220, 420);
    SSCommand2 = Placed(new QPushButton(QStringLiteral("确定"), Frame1), "SSCommand2", 2820, 1920, 2220, 420);
    Command3D18 = Placed(new QPushButton(QStringLiteral("删除"), Frame1), "Command3D18", 2820, 2460, 2220, 420);
    Label5_36 = Placed(new QLabel(QStringLiteral("*房屋性质必须设置，设置时"), Frame1), "Label5(36)", 2820, 3060, 2300, 255);
    Label5_37 = Placed(new QLabel(QStringLiteral("要注意代号与性质不能重复"), Frame1), "Label5(37)", 2820, 3360, 2300, 255);
    for (QLabel* l : {Label5_36, Label5_37}) {
        QPalette blue = l->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(blue);
    }

    // Each box takes no more text than its FWXZK column holds, and the code box also takes a
    // code-kind value.
    LimitToColumn(Text7[0], QStringLiteral("FWXZK"), QStringLiteral("FWXZ_DH"));
    TakesValue(Text7[0], ValueKind::Code);
    LimitToColumn(Text7[1], QStringLiteral("FWXZK"), QStringLiteral("FWXZ_XZ"));
    connect(Command3D16, &QPushButton::clicked, this,
            [this] { Guard([&] { Command3D16_Click(); }, ErrorWording::NumberSpaceText); });
    connect(SSCommand2, &QPushButton::clicked, this,
            [this] { GuardProcError(QStringLiteral("SSCommand2_Click"), [&] { SSCommand2_Click(); }); });
    connect(Command3D18, &QPushButton::clicked, this,
            [this] { GuardProcError(QStringLiteral("Command3D18_Click"), [&] { Command3D18_Click(); }); });
    KeysToListAfterDelete(Command3D18, List9);
    // ShownRecord runs this when nothing is shown, emptying both boxes.
    shown.attach(List9, [this] {
        Text7[0]->clear();
        Text7[1]->clear();
    });
    // Every row change made outside a QSignalBlocker reads the newly current nature into the
    // boxes.
    connect(List9, &QListWidget::currentRowChanged, this,
            [this] { Guard([&] { List9_Click(); }, ErrorWording::NumberSpaceText); });
}

void frm房屋性质设置::Form_Load()
{
    CenterInMdi(this);
    // Guard reports a failed load, and the list stays as built, empty.
    Guard([&] { FWXZCL(); }, ErrorWording::NumberSpaceText);
}

void frm房屋性质设置::FWXZCL()
{
    // The query runs before the list is touched, so a failure leaves the old items in place.
    const QVector<Db::Row> rows = Db::Query(QStringLiteral("SELECT * FROM FWXZK ORDER BY FWXZ_DH"));
    {
        // Signals stay blocked while the items are replaced, so List9_Click never runs on a
        // half-filled list.
        const QSignalBlocker quiet(List9);
        List9->clear();
        QStringList texts, codes;
        for (const Db::Row& r : rows) {
            texts << ItemText(r);
            codes << Db::Text(r, QStringLiteral("FWXZ_DH"));
        }
        AddListItems(List9, texts, [&](QListWidgetItem* item, int i) { item->setData(Qt::UserRole, codes[i]); });
        List9->setCurrentRow(-1);
    }
    shown.None();
    // This row change happens outside the blocker, so currentRowChanged fires and the first
    // nature, the lowest code, is read into the boxes. An empty table leaves nothing shown.
    if (List9->count() > 0)
        List9->setCurrentRow(0);
}

// The code is kept with the item, so a name with blanks never changes what it names.
QString frm房屋性质设置::selectedCode() const
{
    // A current row of -1 counts as no selection even if currentItem still returns an item.
    QListWidgetItem* item = List9->currentRow() < 0 ? nullptr : List9->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool frm房屋性质设置::showSelected()
{
    if (List9->currentRow() < 0)
        return true;
    const QVector<Db::Row> rows =
        Db::Query(QStringLiteral("SELECT * FROM FWXZK where FWXZ_DH=?"), {selectedCode()});
    // The code was deleted since the list was read.
    if (rows.isEmpty())
        return false;
    for (int i = 0; i < 2; ++i)
        Text7[i]->setText(Db::Text(rows.first(), ColumnOfTag(Text7Tag[i])));
    // Choosing a row ends add mode.
    Command3D16->setText(QStringLiteral("新增"));
    return true;
}

// A failed read leaves the nature shown before in the boxes and highlighted; a nature
// deleted meanwhile leaves nothing shown.
void frm房屋性质设置::List9_Click()
{
    bool stored = true;
    shown.Keep([&] { stored = showSelected(); });
    // The nature behind the highlighted row is no longer stored, so the ShownRecord is cleared.
    if (!stored)
        shown.Clear();
}

void frm房屋性质设置::Command3D16_Click()
{
    // The caption is the mode: 新增 means the highlighted nature is being edited, 取消 means a new one
    // is being typed.
    if (Command3D16->text() == QStringLiteral("新增")) {
        // Nothing listed is shown while a new nature is typed.
        shownBeforeAdd = selectedCode();
        {
            // Signals are blocked so this row change does not run List9_Click and refill the boxes
            // being cleared.
            const QSignalBlocker quiet(List9);
            List9->setCurrentRow(-1);
            List9->clearSelection();
        }
        shown.None();
        Text7[0]->clear();
        Text7[1]->clear();
        Text7[0]->setFocus();
        Command3D16->setText(QStringLiteral("取消"));
    } else {
        Command3D16->setText(QStringLiteral("新增"));
        // The nature shown before comes back, highlighted.
        for (int i = 0; i < List9->count(); ++i)
            if (!shownBeforeAdd.isEmpty() && List9->item(i)->data(Qt::UserRole).toString() == shownBeforeAdd) {
                const QSignalBlocker quiet(List9);
                List9->setCurrentRow(i);
            }
        // List9_Click is called directly because the row was set with signals blocked. If no item
        // holds the saved code, the current row stays -1 and showSelected reads nothing.
        List9_Click();
    }
}

void frm房屋性质设置::SSCommand2_Click()
{
    // The shown nature's code as stored while the box still shows it; a typed one as the
    // user means it (full-width forms half-width, no trailing blanks).
    const bool editing = Command3D16->text() == QStringLiteral("新增");
    // CodeToSave gets the stored code as its second argument only when an existing, highlighted
    // nature is edited. In add mode it gets an empty QString.
    const QString code = CodeToSave(Text7[0]->text(), editing && List9->currentRow() >= 0 ? selectedCode() : QString());
    // A nature is known by its name as well (the note under the buttons says so): blanks
    // around it do not make a name another.
    const QString name = TrimName(Text7[1]->text());
    if (code.isEmpty() || name.isEmpty()) {
        // When both boxes are empty, the code box is named first.
        Refuse(code.isEmpty() ? Text7[0] : Text7[1], QStringLiteral("请输入代号及性质！"), vb::vbOKOnly, Warning);
        return;
    }
    const auto refuseTakenName = [&] { Refuse(Text7[1], QStringLiteral("性质重复，请重新输入！"), vb::vbOKOnly, Warning); };
    const QString codeColumn = ColumnOfTag(Text7Tag[0]);
    const QString nameColumn = ColumnOfTag(Text7Tag[1]);
    if (editing) {
        if (List9->currentRow() < 0) {
            Refuse(List9, QStringLiteral("没有选中要修改的房屋性质，新增房屋性质请先按“新增”！"), vb::vbOKOnly, Warning);
            return;
        }
        const QString old = selectedCode();
        // Passing old leaves the edited nature itself out of the check, so keeping its own code or
        // name is no clash.
        if (KeyTaken(QStringLiteral("FWXZK"), QStringLiteral("FWXZ_DH"), code, old)) {
            Refuse(Text7[0], QStringLiteral("代号重复，请重新输入！"), vb::vbOKOnly, Warning);
            return;
        }
        if (KeyTaken(QStringLiteral("FWXZK"), QStringLiteral("FWXZ_XZ"), name, old)) {
            refuseTakenName();
            return;
        }
        // Column names come from the fixed tag map, values are bound.
        Outcome out;
        try {
            // RecodeRecord runs the UPDATE. Its outcome reports how many rows changed and which
            // places still name the old code.
            out = RecodeRecord(Record::HouseNature, old, code, [&] {
                return Db::Exec(QStringLiteral("UPDATE FWXZK SET ") + codeColumn + QStringLiteral("=?, ") + nameColumn +
                                    QStringLiteral("=? where  FWXZ_DH = ?"),
                                {code, name, old});
            });
        } catch (const Db::Error& e) {
            // Another writer stored the code, or the name, since the check.
            if (!Db::IsDuplicateKey(e))
                throw;
            // This checks again which key now clashes: if the code is still free, the name must be
            // the one taken.
            if (!KeyTaken(QStringLiteral("FWXZK"), QStringLiteral("FWXZ_DH"), code, old))
                return refuseTakenName();
            Refuse(Text7[0], QStringLiteral("代号重复，请重新输入！"), vb::vbOKOnly, Warning);
            return;
        }
        // While places still name the old code, the boxes keep what was typed and the list item is
        // left unchanged.
        if (!out.places.isEmpty()) {
            Refuse(Text7[0], StillNamedMessage(QStringLiteral("该房屋性质"), out.places, QStringLiteral("修改代号")), vb::vbOKOnly,
                   Warning);
            return;
        }
        // The item is patched in place and keeps its position even when its code changes.
        if (out.rows > 0) {
            QListWidgetItem* item = List9->currentItem();
            item->setText(code + QLatin1Char(' ') + name);
            Text7[0]->setText(code);
            Text7[1]->setText(name);
            item->setData(Qt::UserRole, code);
            shown.Shown();
        } else {
            // Zero rows means the nature was deleted since the list was read.
            MsgBox(QStringLiteral("该房屋性质已被删除，没有修改任何记录！"), vb::vbOKOnly, Warning);
        }
        Command3D16->setText(QStringLiteral("新增"));
        return;
    }
    // In add mode no row is left out, so every stored nature counts.
    if (KeyTaken(QStringLiteral("FWXZK"), QStringLiteral("FWXZ_DH"), code)) {
        Refuse(Text7[0], QStringLiteral("代号重复，请重新输入！"), vb::vbOKOnly, Warning);
        return;
    }
    if (KeyTaken(QStringLiteral("FWXZK"), QStringLiteral("FWXZ_XZ"), name)) {
        refuseTakenName();
        return;
    }
    try {
        Db::Exec(QStringLiteral("INSERT INTO FWXZK (") + codeColumn + QStringLiteral(", ") + nameColumn +
                     QStringLiteral(") VALUES (?, ?)"),
                 {code, name});
    } catch (const Db::Error& e) {
        // Another writer stored the code, or the name, between the check and the insert.
        if (!Db::IsDuplicateKey(e))
            throw;
        // The same recheck as in the update path: a free code means the name is the duplicate.
        if (!KeyTaken(QStringLiteral("FWXZK"), QStringLiteral("FWXZ_DH"), code))
            return refuseTakenName();
        Refuse(Text7[0], QStringLiteral("代号重复，请重新输入！"), vb::vbOKOnly, Warning);
        return;
    }
    Text7[0]->setText(code);
    Text7[1]->setText(name);
    // The item is appended at the end, not in code order. Code order returns only when FWXZCL
    // reloads the list.
    auto* item = new QListWidgetItem(code + QLatin1Char(' ') + name);
    item->setData(Qt::UserRole, code);
    List9->addItem(item);
    {
        // The boxes hold what was just stored: the new nature is shown without reading it
        // back, so a read that fails cannot empty them or tell the add as failed.
        const QSignalBlocker quiet(List9);
        List9->setCurrentItem(item);
    }
    shown.Shown();
    Command3D16->setText(QStringLiteral("新增"));
}

void frm房屋性质设置::Command3D18_Click()
{
    // With nothing highlighted, as in add mode, delete does nothing.
    QListWidgetItem* item = List9->currentRow() < 0 ? nullptr : List9->currentItem();
    if (!item)
        return;
    if (MsgBox(QStringLiteral("确信要删除") + item->text(), vb::vbYesNo | vb::vbExclamation) != vb::vbYes)
        return;
    const QString code = selectedCode();
    // DeleteRecord runs the DELETE for the code and reports places that still name it. While any
    // do, the item stays in the list.
    const Outcome out = DeleteRecord(Record::HouseNature, {code},
                                     [&] { return Db::Exec(QStringLiteral("delete  FROM FWXZK where FWXZ_DH=?"), {code}); });
    if (!out.places.isEmpty()) {
        MsgBox(StillNamedMessage(QStringLiteral("该房屋性质"), out.places), vb::vbOKOnly, Warning);
        return;
    }
    const int deleted = out.rows;
    {
        const QSignalBlocker quiet(List9);
        // takeItem detaches the item and delete frees it. Blocking signals keeps the row change
        // from running List9_Click on a neighbouring item.
        delete List9->takeItem(List9->row(item));
        List9->setCurrentRow(-1);
    }
    shown.None();
    Text7[0]->clear();
    Text7[1]->clear();
    // Zero rows means another user removed the nature first. Either way, the item has already left
    // the list.
    if (deleted == 0)
        MsgBox(QStringLiteral("该房屋性质已被删除！"), vb::vbOKOnly, Warning);
}
