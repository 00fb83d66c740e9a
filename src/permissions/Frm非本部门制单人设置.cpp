/*
 * Maintains which posts may make reimbursement forms for departments other than their own, and the
 * departments each such maker serves. Form_Load builds the department tree and fills Combo1 with
 * every maker. Choosing a maker lists its 报销部门设置 rows in List1. Command3 and Command4 mark or
 * unmark a post from the tree, and >> and << add or remove a department for the chosen maker. Each
 * write rechecks the stored rows in a transaction before writing, because another console may have
 * changed them. A gone maker or lapsed record is reported instead of written.
 */
#include "permissions/Frm非本部门制单人设置.h"

#include <QSignalBlocker>

#include "common/DepartmentsInForce.h"
#include "common/StoredReferences.h"

#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "shell/ModuleProcedures.h"

#include <QApplication>
#include <QStyle>

namespace {
// Shown after the text of a department or maker that is already present in List1 or Combo1.
const QString AlreadyListed = QStringLiteral("已经在列表之中，不需要再添加");
// Combo1 items hold a post code and List1 items hold a department code under this role.
// Qt::UserRole is also QComboBox::addItem's default data role, so the item Command3 adds stores
// its code here too.
constexpr int CodeRole = Qt::UserRole;

// Shown when the chosen post no longer has 非本部门制单=1 at the moment of writing.
const QString MakerGone = QStringLiteral("该非本部门制单人已被删除！");

int WarnYesNo(const QString& text) { return MsgBox(text, vb::vbYesNo | vb::vbExclamation); }
// A question whose 是 takes a maker away: 否 is its default where the window put the keys.
int WarnLoss(const QString& text) { return AskBeforeLoss(text, vb::vbYesNo | vb::vbExclamation); }

// The post is still a maker: departments are added only to one.
bool StillAMaker(const QString& postCode)
{
    // Command4 and Command1 both run this inside their transactions, so the check and their writes
    // see the same state.
    return Db::Exists(QStringLiteral("Select 岗位代号 From 岗位信息new Where 岗位代号=? And 非本部门制单=1"), {postCode});
}
}  // namespace

Frm非本部门制单人设置::Frm非本部门制单人设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("非本部门报销单制单人设置"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedBorder();
    setTwipsSize(9630, 7470);  // the tree and 退出 clear of the bottom edge

    // Creates Label1[index] and names it after its index, as "Label1(index)".
    auto label = [&](int index, const QString& caption, double l, double t, double w, double h) {
        Label1[index] = new QLabel(caption, this);
        twips::Named(Label1[index], QStringLiteral("Label1(%1)").arg(index));
        twips::place(Label1[index], l, t, w, h);
    };
    auto button = [&](const QString& name, const QString& caption, double l, double t, double w, double h) {
        auto* b = new QPushButton(caption, this);
        twips::Named(b, name);
        twips::place(b, l, t, w, h);
        return b;
    };

    // Standard style icons give the tree its two pictures: the folder for departments and the file
    // for posts. The legend below repeats them.
    const QIcon departmentPicture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon postPicture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);

    TreeView1 = new TreeView(this);
    twips::Named(TreeView1, QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("部门岗位树"));
    twips::place(TreeView1, 120, 120, 5085, 6825);

    label(1, QStringLiteral("非部门制单人(岗位)列表"), 5400, 120, 3000, 255);
    Combo1 = new QComboBox(this);
    twips::Named(Combo1, QStringLiteral("Combo1"));
    twips::place(Combo1, 5400, 420, 4035, 315);
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("添加非本部门制单人"), 5400, 840, 1965, 375);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("删除非本部门制单人"), 7470, 840, 1965, 375);

    label(0, QStringLiteral("部门列表"), 5400, 1380, 1500, 255);
    List1 = new ListBox(this);
    twips::Named(List1, QStringLiteral("List1"));
    // Its label stands over the buttons beside it.
    List1->setAccessibleName(QStringLiteral("部门列表"));
    twips::place(List1, 6120, 1680, 3315, 4305);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral(">>"), 5400, 2760, 615, 375);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("<<"), 5400, 3360, 615, 375);

    // The legend: each picture of the tree with its meaning.
    auto legend = [&](int image, const QIcon& picture, int labelIndex, const QString& caption, double left) {
        Image1[image] = new QLabel(this);
        twips::Named(Image1[image], QStringLiteral("Image1(%1)").arg(image));
        Image1[image]->setPixmap(picture.pixmap(16, 16));
        twips::place(Image1[image], left, 6180, 240, 240);
        label(labelIndex, caption, left + 300, 6180, 900, 255);
    };
    // Image1(1) shows the department picture, which is picture 1 in the tree options. Image1(0)
    // shows the post picture, which is picture 2.
    legend(1, departmentPicture, 5, QStringLiteral("表示部门"), 5400);
    legend(0, postPicture, 4, QStringLiteral("表示岗位"), 6720);
    Command6 = button(QStringLiteral("Command6"), QStringLiteral("退出"), 8235, 6540, 1200, 400);

    DepartmentTree::Options tree;
    tree.sortClause = DepartmentTree::SortBySequence;
    // Command1 and Command3 test these numbers through DepartmentTree::Picture, to tell a
    // department node (1) from a post node (2).
    tree.departmentPicture = 1;
    tree.postPicture = 2;
    tree.posts = DepartmentTree::PostNodes::OnClick;
    tree.postQuery = DepartmentTree::PostQuery::CategoriesNoHolder;
    tree.postText = DepartmentTree::PostText::Name;
    // Only an unloaded department node loads posts; a post node's click changes nothing.
    tree.clickRule = DepartmentTree::ClickRule::DepartmentPictureAndEmptyTag;
    tree.images = {departmentPicture, postPicture};
    tree.buildAsShown = true;
    departments.attach(TreeView1, tree);

    // Combo1_Click rethrows a failed query, and Command1_Click rethrows a Db::Error that is not a
    // duplicate key. Both propagate into the Guard that wraps each handler.
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { Guard([&] { TreeView1_NodeClick(n); }); });
    // activated fires only on a user's choice, not on setCurrentIndex. Code that changes the index
    // therefore calls Combo1_Click itself, as Command3 does.
    connect(Combo1, &QComboBox::activated, this, [this] { Guard([&] { Combo1_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Guard([&] { Command3_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { Guard([&] { Command4_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guard([&] { Command2_Click(); }); });
    connect(Command6, &QPushButton::clicked, this, [this] { Guard([&] { Unload(); }); });
}

void Frm非本部门制单人设置::Form_Load()
{
    CenterInMdi(this);
    departments.InitDepartmentTree();
    DataToCombo();
    // No maker is chosen at the start, so List1 stays empty until the user picks one.
    Combo1->setCurrentIndex(-1);
}

void Frm非本部门制单人设置::DataToCombo()
{
    // Read as it streams and listed in one insertion: a large company has thousands.
    QStringList texts;
    QVariantList codes;
    // Every maker, also one whose post ended or whose department is gone: marked, it can
    // still be deleted.
    Db::Each(QStringLiteral("SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称, 岗位信息new.职能部门代号, 职能部门new.职能部门名称,"
                            " 岗位信息new.终止日期, 职能部门new.职能部门编号, 职能部门new.终止日期"
                            " FROM 岗位信息new LEFT JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
                            " Where (岗位信息new.非本部门制单 = 1)"
                            " Order By 岗位代号"),
             {}, [&](const Db::Row& r) {
                 // A null 职能部门编号 (column 5) means the joined department row is gone, so GoneMark
                 // is used. A present row with an end date gets EndedMark. The finished text is
                 // the post's department code, a space, the department name with its mark, then
                 // '-' and the post name with its own EndedMark if the post ended.
                 const QString department = r.text(3) + (r.value(5).isNull() ? GoneMark() : r.value(6).isNull() ? QString() : EndedMark());
                 texts << r.text(2) + QLatin1Char(' ') + department + QLatin1Char('-') + r.text(1) +
                              (r.value(4).isNull() ? QString() : EndedMark());
                 // Kept in the same order as texts, so item i gets code i.
                 codes << r.text(0);
             });
    AddComboItems(Combo1, texts, codes, CodeRole);
}

void Frm非本部门制单人设置::添加岗位信息(const QString& departmentKey) { departments.添加岗位信息(departmentKey); }

void Frm非本部门制单人设置::TreeView1_NodeClick(Node* node) { departments.NodeClick(node); }

QString Frm非本部门制单人设置::chosenMaker() const
{
    return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData(CodeRole).toString();
}

void Frm非本部门制单人设置::Combo1_Click()
{
    // With nothing chosen, listedMaker_ is cleared too, so a later failed query restores the combo
    // to no choice.
    if (Combo1->currentIndex() < 0) {
        List1->clear();
        listedMaker_.clear();
        return;
    }
    QVector<Db::Row> rows;
    try {
        // The left join keeps a stored row whose department was deleted. Its 职能部门编号 comes back
        // null, so it is marked and can still be removed.
        rows = Db::Query(
            QStringLiteral("Select 报销部门设置.部门编号, 职能部门new.职能部门编号, 职能部门new.职能部门名称, 职能部门new.终止日期"
                           " From 报销部门设置 Left Join 职能部门new On 部门编号=职能部门编号 Where 岗位编号=?"),
            {chosenMaker()});
    } catch (...) {
        // The maker whose departments are listed stays the one shown.
        const QSignalBlocker quiet(Combo1);
        // findData gives -1 for a maker no longer in the combo, which leaves none chosen. The
        // blocker keeps listeners of index changes from reacting to this restore.
        Combo1->setCurrentIndex(listedMaker_.isEmpty() ? -1 : Combo1->findData(listedMaker_, CodeRole));
        throw;
    }
    // Updated only after the query succeeded, so listedMaker_ always names the maker whose rows
    // List1 shows.
    listedMaker_ = chosenMaker();
    List1->clear();
    QStringList texts, codes;
    for (const Db::Row& r : rows) {
        codes << Db::Text(r, QStringLiteral("部门编号"));
        texts << codes.last() + QLatin1Char(' ') + Db::Text(r, QStringLiteral("职能部门名称"));
        // An ended department is still the maker's, and says so; a deleted one too, so it
        // can be taken off.
        if (Db::IsNull(r, QStringLiteral("职能部门编号")))
            texts.last() += GoneMark();
        else if (!Db::IsNull(r, QStringLiteral("终止日期")))
            texts.last() += EndedMark();
    }
    AddListItems(List1, texts, [&](QListWidgetItem* item, int i) { item->setData(CodeRole, codes[i]); });
}

void Frm非本部门制单人设置::Command3_Click()
{
    Node* post = TreeView1->SelectedItem();
    // Only a post node (picture 2) under a department can become a maker. Any other selection does
    // nothing.
    if (!post || DepartmentTree::Picture(post) != 2 || !post->parent())
        return;
    const QString departmentText = TreeView::NodeText(post->parent());
    const QString postText = TreeView::NodeText(post);
    if (WarnYesNo(QStringLiteral("是否要添加 [") + departmentText + QStringLiteral("部门的") + postText +
                  QStringLiteral("] 为新的非本部门制单人？")) == vb::vbNo)
        return;

    const QString itemText = departmentText + QLatin1Char('-') + postText;
    // An exact, case-sensitive text match. On a match, the existing maker is chosen and its
    // departments listed, instead of adding it twice.
    const int listed = Combo1->findText(itemText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (listed >= 0) {
        MsgBox(postText + AlreadyListed);
        Combo1->setCurrentIndex(listed);
        Combo1_Click();
        return;
    }

    // The post code stays text ("007" is not 7).
    const QString postCode = TreeView::Key(post).mid(1);
    // Only a post in force, still under the department it was listed under: another console
    // may have ended, deleted or moved it since the tree was read.
    int changed = 0;
    QVector<LapsedRecord> lapsed;
    {
        Db::Transaction t;
        lapsed = LapsedIn(QStringLiteral("报销部门设置"), {StoredRow{{QStringLiteral("岗位编号"), postCode}}},
                          {{postCode, departments.DepartmentCode(post->parent())}});
        if (lapsed.isEmpty())
            changed = Db::Exec(QStringLiteral("Update 岗位信息new Set 非本部门制单=1 Where 岗位代号=?"), {postCode});
        t.commit();
    }
    if (!lapsed.isEmpty()) {
        Refuse(TreeView1, LapsedRecordsRefusal(lapsed));
        return;
    }
    if (changed == 0) {
        MsgBox(QStringLiteral("该岗位已被删除！"));
        return;
    }
    // The text comes from the tree's department text and post name, without the end marks
    // DataToCombo adds.
    Combo1->addItem(itemText, postCode);
    Combo1->setCurrentIndex(Combo1->count() - 1);
    // A post another administrator made a maker already may have departments.
    Combo1_Click();
}

void Frm非本部门制单人设置::Command4_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    if (WarnLoss(QStringLiteral("是否删除 [") + Combo1->currentText() + QStringLiteral("] 非本部门制单人？")) == vb::vbNo)
        return;
    const QString postCode = chosenMaker();
    bool gone = false;
    {
        Db::Transaction t;
        // If another console already unmarked the post, nothing is deleted. The item is still
        // taken out of the combo below, after the message.
        gone = !StillAMaker(postCode);
        if (!gone) {
            // The department rows and the flag change in one transaction, so a post never keeps
            // its rows while losing its flag.
            Db::Exec(QStringLiteral("Delete From 报销部门设置 Where 岗位编号=?"), {postCode});
            Db::Exec(QStringLiteral("Update 岗位信息new Set 非本部门制单=0 Where 岗位代号=?"), {postCode});
        }
        t.commit();
    }
    if (gone)
        MsgBox(MakerGone);
    Combo1->removeItem(Combo1->currentIndex());
    Combo1->setCurrentIndex(-1);
    List1->clear();
    // The keys go on in the list of makers the deleted one left.
    Combo1->setFocus(Qt::OtherFocusReason);
}

void Frm非本部门制单人设置::Command1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    Node* department = TreeView1->SelectedItem();
    // Only a department node (picture 1) can be added to a maker.
    if (!department || DepartmentTree::Picture(department) != 1)
        return;
    const QString text = TreeView::NodeText(department);
    if (WarnYesNo(QStringLiteral("是否要添加[") + text + QStringLiteral("]？")) == vb::vbNo)
        return;

    // Matched against the whole item text. List items are the department code, a space and the
    // name, as Combo1_Click builds them.
    const QList<QListWidgetItem*> listed = List1->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!listed.isEmpty()) {
        MsgBox(text + AlreadyListed);
        List1->setCurrentItem(listed.first());
        return;
    }

    const QString departmentCode = departments.DepartmentCode(department);
    bool gone = false;
    QVector<LapsedRecord> lapsed;
    try {
        // The row goes in only while its maker is one and in force, for a department the
        // tree shows now: another console may have ended or deleted either since they were read.
        Db::Transaction t;
        gone = !StillAMaker(chosenMaker());
        if (!gone)
            lapsed = LapsedIn(QStringLiteral("报销部门设置"),
                              {StoredRow{{QStringLiteral("岗位编号"), chosenMaker()}, {QStringLiteral("部门编号"), departmentCode}}});
        // The row is inserted only when the maker still holds and no record has lapsed. Otherwise
        // the transaction commits with no write.
        if (!gone && lapsed.isEmpty())
            Db::Exec(QStringLiteral("INSERT INTO [报销部门设置] ([岗位编号],[部门编号]) values(?, ?)"),
                     {chosenMaker(), departmentCode});
        t.commit();
    } catch (const Db::Error& e) {
        // Another administrator added it meanwhile: the list shows what is stored.
        if (!Db::IsDuplicateKey(e))
            throw;
        MsgBox(text + AlreadyListed);
        Combo1_Click();
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->data(CodeRole).toString().compare(departmentCode, Qt::CaseInsensitive) == 0)
                List1->setCurrentRow(i);
        return;
    }
    if (!lapsed.isEmpty()) {
        Refuse(TreeView1, LapsedRecordsRefusal(lapsed));
        return;
    }
    if (gone) {
        MsgBox(MakerGone);
        // The maker is gone from the table, so it leaves the combo the same way Command4 removes
        // one.
        Combo1->removeItem(Combo1->currentIndex());
        Combo1->setCurrentIndex(-1);
        List1->clear();
        return;
    }
    // Listed only once its row is written.
    auto* item = new QListWidgetItem(text);
    item->setData(CodeRole, departmentCode);
    List1->addItem(item);
    List1->setCurrentItem(item);
}

void Frm非本部门制单人设置::Command2_Click()
{
    QListWidgetItem* item = List1->currentItem();
    // The item must be selected, not merely current, because a current item can be left
    // unselected.
    if (!item || !item->isSelected())
        return;
    if (WarnLoss(QStringLiteral("是否取消 [") + item->text() + QStringLiteral("] 非本部门设置？")) == vb::vbNo)
        return;
    // Deleted without a prior check. 0 rows means another console already removed it, so the list
    // is read again to match what is stored.
    if (Db::Exec(QStringLiteral("Delete From 报销部门设置 Where 岗位编号=? AND 部门编号 =?"),
                 {chosenMaker(), item->data(CodeRole).toString()}) == 0) {
        MsgBox(QStringLiteral("该部门已被取消！"));
        Combo1_Click();
        return;
    }
    // takeItem detaches the item from the list, and delete frees it.
    delete List1->takeItem(List1->row(item));
}
