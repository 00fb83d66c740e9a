#include "invoicing/frm开票项目设置.h"
#include "common/StoredReferences.h"

#include "common/References.h"

#include "common/CodeNameText.h"
#include "common/DepartmentsInForce.h"
#include "common/SubjectTree.h"
#include "platform/input/ColumnLimit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/widgets/DropDown.h"
#include "platform/core/Errors.h"
#include "platform/widgets/GridCellEditor.h"
#include "platform/input/Input.h"
#include "platform/input/KeyText.h"
#include "platform/input/KeyFilter.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "platform/core/WorkingFiles.h"
#include "platform/widgets/Values.h"
#include "shell/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QHash>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>

namespace {
constexpr int SubjectCol = 3, CodeCol = 4, NameCol = 5, RateCol = 6, IdCol = 7;
constexpr int CodeRole = Qt::UserRole, NameRole = Qt::UserRole + 1;

QFrame* MakePanel(QWidget* parent, const QString& name, double left, double top, double width, double height)
{
    auto* f = twips::Placed(new QFrame(parent), name, left, top, width, height);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, double left, double top,
                        double width = 1095, double height = 375)
{
    return twips::Placed(new QPushButton(caption, parent), name, left, top, width, height);
}

ClickLabel* MakeCloseImage(QWidget* parent, const QString& name, double panelWidth)
{
    auto* x = twips::Placed(new ClickLabel(QStringLiteral("×"), parent), name, panelWidth - 330, 30, 270, 270);
    x->setAlignment(Qt::AlignCenter);
    x->setCursor(Qt::PointingHandCursor);
    x->setAccessibleName(QStringLiteral("关闭"));
    return x;
}

const QString CodeDigitsOnly = QStringLiteral("税控盘对应项目编号只能是数字");
// A tax rate in percent, stored in a decimal(9,4) column.
const NumberRange RateRange{0, 100, 4, QStringLiteral("税率只能是0到100之间的百分数，最多四位小数")};

// A number the user typed, as the database stores it; null when the text holds none.
QVariant Rate(const QString& text)
{
    const std::optional<double> n = ParseNumber(text);
    return n ? QVariant(*n) : Db::Null();
}
}  // namespace

frm开票项目设置::frm开票项目设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("开票项目设置"));
    setFixedBorder();
    setTwipsSize(12720, 8700);

    auto label = [this](int i, QWidget* parent, const QString& text, double left, double top, double width = 0) {
        Label1[i] = twips::Named(new QLabel(text, parent), QStringLiteral("Label1(%1)").arg(i));
        Label1[i]->adjustSize();
        if (width > 0)
            twips::place(Label1[i], left, top, width, 285);
        else
            Label1[i]->move(twips::toPx(left), twips::toPx(top));
        return Label1[i];
    };

    label(0, this, QStringLiteral("请选择项目"), 120, 180);
    Combo1 = twips::Placed(new QComboBox(this), QStringLiteral("Combo1"), 1260, 120, 3600, 315);
    Shape1[0] = twips::Placed(new QFrame(this), QStringLiteral("Shape1(0)"), 5040, 120, 1620, 345);
    Label2[0] = twips::Placed(new ClickLabel(QStringLiteral("应用到其他项目"), this), QStringLiteral("Label2(0)"), 5070, 150, 1560, 285);
    Label2[0]->setAlignment(Qt::AlignCenter);
    Label2[0]->setStyleSheet(QStringLiteral("QLabel { color: blue; } QLabel:disabled { color: gray; }"));
    Label2[0]->setEnabled(false);
    Label2[0]->installEventFilter(this);

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 120, 600, 12420, 6720);
    MSFlexGrid1->setProperty(kGivesUpHeight, twips::toPx(1800));  // rows given up before the window scrolls
    MSFlexGrid1->setFormatString(QStringLiteral("序  |<收费项目                   |<显示名称                    |<应税科目                  "
                                                "|<税控盘对应项目编号            |<税控盘对应项目名称 |>税率（%）|"));
    Text1 = twips::Named(new QLineEdit(this), QStringLiteral("Text1"));
    Text1->setFrame(false);
    Command3 = twips::Named(new QPushButton(QStringLiteral("…"), this), QStringLiteral("Command3"));
    editor_ = new GridCellEditor(MSFlexGrid1, Text1, Command3);
    editor_->setCopy(GridCellEditor::Copy::Never);
    editor_->setKeyRule([this](QKeyEvent* e) { return itemKey(e); });
    editor_->setCodeCells([](int, int col) { return col == CodeCol || col == RateCol; });
    editor_->setCellRefusal([](int, int col) { return col == CodeCol ? CodeDigitsOnly : RateRange.refusal; });
    // Typing opens the cells typed in; the subject comes from its tree.
    editor_->setTypingOpens([this](int, int col) {
        return !loadedOffice_.isEmpty() && (col == CodeCol || col == NameCol || col == RateCol);
    });

    Command1 = MakeButton(this, QStringLiteral("Command1"), QStringLiteral("保存"), 10080, 7440);
    Command2 = MakeButton(this, QStringLiteral("Command2"), QStringLiteral("退出"), 11400, 7440);
    Command1->setEnabled(false);
    StatusBar1 = twips::Named(new StatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setPanels({0});

    // Subject panel
    Picture5 = MakePanel(this, QStringLiteral("Picture5"), 6480, 900, 5940, 6240);
    label(14, Picture5, QStringLiteral("应税科目选择"), 120, 60);
    Image5 = MakeCloseImage(Picture5, QStringLiteral("Image5"), 5940);
    TreeView1 = twips::Placed(new TreeView(Picture5), QStringLiteral("TreeView1"), 60, 360, 5820, 5220);
    Text6 = twips::Placed(new QLineEdit(Picture5), QStringLiteral("Text6"), 60, 5700, 4500, 345);
    TakesValue(Text6, ValueKind::CodeAndName);
    // The subject typed under the tree: its panel's title names it.
    Text6->setAccessibleName(QStringLiteral("应税科目"));
    Command11 = MakeButton(Picture5, QStringLiteral("Command11"), QStringLiteral("确定"), 4740, 5685);

    // Apply panel
    Picture1 = MakePanel(this, QStringLiteral("Picture1"), 4200, 900, 4560, 5700);
    label(1, Picture1, QStringLiteral("应用到其他项目"), 120, 60);
    Image1 = MakeCloseImage(Picture1, QStringLiteral("Image1"), 4560);
    label(2, Picture1, QStringLiteral("请选择应用到的项目"), 120, 420);
    List1 = twips::Placed(new ListBox(Picture1), QStringLiteral("List1"), 120, 720, 4320, 4200);
    Check1 = twips::Placed(new QCheckBox(QStringLiteral("选择全部"), Picture1), QStringLiteral("Check1"), 120, 5100, 1500, 315);
    Command4 = MakeButton(Picture1, QStringLiteral("Command4"), QStringLiteral("应用"), 3345, 5070);

    // Numbering panel
    Picture4 = MakePanel(this, QStringLiteral("Picture4"), 3480, 1800, 5760, 2520);
    label(8, Picture4, QStringLiteral("接口文件编号设置"), 120, 60);
    Image4 = MakeCloseImage(Picture4, QStringLiteral("Image4"), 5760);
    label(9, Picture4, QStringLiteral("编号字"), 240, 540);
    Text5[0] = twips::Placed(new QLineEdit(Picture4), QStringLiteral("Text5(0)"), 1200, 480, 1200, 315);
    Text5[0]->setMaxLength(3);
    label(12, Picture4, QStringLiteral("（数字，最多3位，第一位不能为0）"), 2520, 540)->setStyleSheet(QStringLiteral("color: blue"));
    label(10, Picture4, QStringLiteral("起始编号"), 240, 1020);
    Text5[1] = twips::Placed(new QLineEdit(Picture4), QStringLiteral("Text5(1)"), 1200, 960, 2400, 315);
    label(11, Picture4, QStringLiteral("【说明】导出文件的编号将从000000001开始"), 240, 1500, 5280)->setStyleSheet(QStringLiteral("color: red"));
    Command10 = MakeButton(Picture4, QStringLiteral("Command10"), QStringLiteral("确定"), 4440, 1980);

    // Directories panel
    Picture2 = MakePanel(this, QStringLiteral("Picture2"), 2280, 1500, 8160, 2940);
    label(3, Picture2, QStringLiteral("接口文件目录设置"), 120, 60);
    Image2 = MakeCloseImage(Picture2, QStringLiteral("Image2"), 8160);
    const int labels[4] = {4, 5, 6, 13};
    const char* captions[4] = {"导出文件目录", "回写文件目录", "备份文件目录", "手动导出目录"};
    for (int i = 0; i < 4; ++i) {
        const double top = 480 + i * 480;
        label(labels[i], Picture2, QString::fromUtf8(captions[i]), 240, top + 45);
        Text2[i] = twips::Placed(new QLineEdit(Picture2), QStringLiteral("Text2(%1)").arg(i), 1560, top, 5880, 315);
        Command6[i] = MakeButton(Picture2, QStringLiteral("Command6(%1)").arg(i), QStringLiteral("…"), 7500, top, 345, 315);
    }
    Command5 = MakeButton(Picture2, QStringLiteral("Command5"), QStringLiteral("保存"), 6900, 2460);

    // Directory picker
    Picture3 = MakePanel(this, QStringLiteral("Picture3"), 3000, 1200, 4440, 4440);
    label(7, Picture3, QStringLiteral("接口文件目录设置"), 120, 60, 3900);
    Image3 = MakeCloseImage(Picture3, QStringLiteral("Image3"), 4440);
    Drive1 = twips::Placed(new DriveListBox(Picture3), QStringLiteral("Drive1"), 90, 420, 4245, 315);
    Dir1 = twips::Placed(new DirListBox(Picture3), QStringLiteral("Dir1"), 90, 810, 4245, 2085);
    Text3 = twips::Placed(new QLineEdit(Picture3), QStringLiteral("Text3"), 90, 3000, 4245, 315);
    Text3->setReadOnly(true);
    Command9 = MakeButton(Picture3, QStringLiteral("Command9"), QStringLiteral("新建文件夹"), 90, 3480, 1395);
    Command7 = MakeButton(Picture3, QStringLiteral("Command7"), QStringLiteral("确定"), 1935, 3480);
    Command8 = MakeButton(Picture3, QStringLiteral("Command8"), QStringLiteral("取消"), 3240, 3480);
    Text4 = twips::Named(new QLineEdit(Dir1), QStringLiteral("Text4"));
    Text4->setFrame(false);
    Text4->hide();
    Text3->setText(Dir1->Path());

    // The office and the grid
    connect(Combo1, &QComboBox::activated, this, [this] { Guard([&] { LoadOfficeItems(); }); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { OpenCellEditor(); }); });
    connect(editor_, &GridCellEditor::buttonClicked, this, [this] { Guard([&] { Command3_Click(); }); });
    // A failed save or apply was rolled back: the grid shows what is stored.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (!Guard([&] { SaveTaxItems(); }))
            Guard([&] { LoadOfficeItems(); });
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Unload(); });

    // Subject panel
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) {
        Text6->setText(TreeView::NodeText(n));
        chosenSubject_ = SubjectTree::CodeOf(n);
    });
    connect(Command11, &QPushButton::clicked, this, [this] { Guard([&] { Command11_Click(); }); });
    Image5->onClick = [this] { Picture5->hide(); };
    // The panel opens with the focus in the tree; Enter there takes the node it is on,
    // Esc closes the panel and the keys go back to the cell.
    SetDropDownPanel(Picture5, {}, TreeView1);
    OnTakeKey(TreeView1, [this] {
        if (Node* n = TreeView1->currentItem()) {
            Text6->setText(TreeView::NodeText(n));
            chosenSubject_ = SubjectTree::CodeOf(n);
            Guard([&] { Command11_Click(); });
        }
    });

    // Apply panel
    Label2[0]->onClick = [this] { Guard([&] { OpenApplyPanel(); }); };
    Image1->onClick = [this] {
        Picture1->hide();
        MSFlexGrid1->setEnabled(true);
    };
    // It opens with the focus on the offices; Esc closes it as its × does.
    SetDropDownPanel(Picture1, [this] { Image1->onClick(); }, List1);
    connect(Check1, &QCheckBox::clicked, this, [this] {
        for (int i = 0; i < List1->count(); ++i)
            List1->item(i)->setCheckState(Check1->isChecked() ? Qt::Checked : Qt::Unchecked);
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        if (!Guard([&] { ApplyTaxItems(); }))
            Guard([&] { LoadOfficeItems(); });
    });

    // Numbering panel: digits only, and neither number begins with 0.
    for (QLineEdit* box : Text5) {
        OnKeyPress(box, [box](int typed) {
            if (typed == 8)
                return typed;
            // A full-width digit is the digit the user means.
            const int key = HalfWidth(QChar(char16_t(typed))).unicode();
            if (key < '0' || key > '9')
                return 0;
            const int at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
            return key == '0' && at == 0 ? 0 : key;
        });
        connect(box, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    }
    connect(Command10, &QPushButton::clicked, this, [this] { Guard([&] { SaveNumbering(); }); });
    Image4->onClick = [this] { Picture4->hide(); };

    // Directories panel and picker
    for (int i = 0; i < 4; ++i)
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Guard([&] { Command6_Click(i); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guard([&] { SaveInterfaceDirectories(); }); });
    Image2->onClick = [this] { Picture2->hide(); };
    connect(Drive1, &DriveListBox::Change, this, [this] { Dir1->setPath(Drive1->Drive()); Text3->setText(Dir1->Path()); });
    connect(Dir1, &DirListBox::Change, this, [this] {
        Text3->setText(Dir1->Path());
        Text4->hide();
    });
    connect(Dir1, &QListWidget::currentRowChanged, this, [this] { Text4->hide(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Guard([&] { Command7_Click(); }); });
    connect(Command8, &QPushButton::clicked, this, [this] { hidePicker(); });
    Image3->onClick = [this] { hidePicker(); };
    connect(Command9, &QPushButton::clicked, this, [this] { Guard([&] { NewFolder(); }); });
    // Enter in the rename box renames; the key goes no further, or the folder list would
    // take it too and close the box on a name that was refused.
    Text4->installEventFilter(this);
}

bool frm开票项目设置::eventFilter(QObject* watched, QEvent* e)
{
    // The frame round 应用到其他项目 shows while the mouse button is held on it.
    if (watched == Text4 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guard([&] { RenameNewFolder(); });
            return true;
        }
    }
    if (watched == Label2[0]) {
        if (e->type() == QEvent::MouseButtonPress)
            Shape1[0]->setFrameShape(QFrame::Box);
        else if (e->type() == QEvent::MouseButtonRelease)
            Shape1[0]->setFrameShape(QFrame::NoFrame);
    }
    return Form::eventFilter(watched, e);
}

QString frm开票项目设置::OfficeCode() const
{
    return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData(CodeRole).toString();
}

QString frm开票项目设置::OfficeName() const
{
    return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData(NameRole).toString();
}

int frm开票项目设置::dataRows() const { return MSFlexGrid1->Rows() - MSFlexGrid1->FixedRows(); }

void frm开票项目设置::Form_Load()
{
    // Its designed place in the main window's client area.
    Move(0, 0);
    // The shared connection is kept as it is when it works, so no other window loses it.
    if (!EnsureConnection())
        return;
    科目列表();

    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(IdCol, 0);

    Combo1->clear();
    for (const Db::Row& r : Db::Query(QStringLiteral("Select GYD_DH, GYD_Name  From 设置管理处"))) {
        const QString code = Db::Text(r, QStringLiteral("GYD_DH"));
        const QString name = Db::Text(r, QStringLiteral("GYD_Name"));
        Combo1->addItem(CodeNameText(code, name));
        Combo1->setItemData(Combo1->count() - 1, code, CodeRole);
        Combo1->setItemData(Combo1->count() - 1, name, NameRole);
    }
    Combo1->setCurrentIndex(-1);

    const QVector<Db::Row> rows = Db::Query(
        QStringLiteral("SELECT SETUPSFXM.DH, SETUPSFXM.XM, SETUPSFXM.显示名称, SETUPSFXM.终止日期, SETUPSFXM.应税科目, "
                       "财务科目.科目名称, 财务科目.科目代号"
                       " From SETUPSFXM Left Join 财务科目 On SETUPSFXM.应税科目 = 财务科目.科目代号"
                       " Where (SETUPSFXM.终止日期 Is Null)"));
    items_.clear();
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Db::Row& r = rows[i];
        ItemRow item;
        item.dh = Db::Text(r, QStringLiteral("DH"));
        item.name = Db::Text(r, QStringLiteral("XM"));
        if (!Db::IsNull(r, QStringLiteral("科目代号"))) {
            item.defaultSubject = Db::Text(r, QStringLiteral("科目代号"));
            item.defaultText = CodeNameText(item.defaultSubject, Db::Text(r, QStringLiteral("科目名称")));
        }
        item.subject = item.defaultSubject;
        const int line = i + 1;
        MSFlexGrid1->setTextMatrix(line, 0, QString::number(line));
        MSFlexGrid1->setTextMatrix(line, 1, CodeNameText(item.dh, item.name));
        MSFlexGrid1->setTextMatrix(line, 2, Db::Text(r, QStringLiteral("显示名称")));
        MSFlexGrid1->setTextMatrix(line, SubjectCol, item.defaultText);
        items_.append(item);
    }
    listedItems_ = int(items_.size());
    MSFlexGrid1->setUpdatesEnabled(true);
}

void frm开票项目设置::科目列表()
{
    TreeView1->ClearNodes();
    SubjectTree::LoadSubjectTree(TreeView1);
}

void frm开票项目设置::hidePanels(bool apply)
{
    editor_->hide();
    if (apply) {
        Picture1->hide();
        MSFlexGrid1->setEnabled(true);
    }
    Picture2->hide();
    hidePicker();
    Picture4->hide();
    Picture5->hide();
}

void frm开票项目设置::hidePicker()
{
    Picture3->hide();
    Text4->hide();
}

void frm开票项目设置::LoadOfficeItems()
{
    hidePanels(true);
    const QString code = OfficeCode();
    if (code.isEmpty())
        return;
    QVector<Db::Row> rows;
    try {
        // The item each line names, joined from the left: a line whose item is deleted or
        // ended is listed, marked, for its removal, never passed over.
        rows = Db::Query(
            QStringLiteral("SELECT 税控盘收费项目设置.ID, 税控盘收费项目设置.管理处, 税控盘收费项目设置.DH, 税控盘收费项目设置.SKDH, "
                           "税控盘收费项目设置.SKXM,  税控盘收费项目设置.税率, 税控盘收费项目设置.应税科目, 财务科目.科目代号, 科目名称, "
                           "SetupSFXM.DH AS ItemCode, SetupSFXM.XM AS ItemName, SetupSFXM.显示名称 AS ItemShown, "
                           "SetupSFXM.终止日期 AS ItemEnded"
                           " From 税控盘收费项目设置 Left Join 财务科目 On 税控盘收费项目设置.应税科目 = 财务科目.科目代号"
                           " Left Join SetupSFXM On 税控盘收费项目设置.DH = SetupSFXM.DH"
                           " Where 管理处 = ? Order By 税控盘收费项目设置.ID"),
            {code});
    } catch (...) {
        // Not read: the grid still holds the office before, and the list names it again,
        // so 保存 never stores one office's rows under another.
        showLoadedOffice();
        throw;
    }
    // One office's directories never go into another office's file.
    if (code != loadedOffice_)
        for (QLineEdit* box : Text2)
            box->clear();
    // The line the user is on stays current: a listed item's line is that item's for every
    // office, and an office read again keeps its lines.
    const int current = MSFlexGrid1->currentRow(), currentCol = MSFlexGrid1->currentColumn();
    const bool keepCurrent = current >= 1 && (current <= listedItems_ || code == loadedOffice_);
    loadedOffice_ = code;
    MSFlexGrid1->updateInputMethod();

    MSFlexGrid1->setUpdatesEnabled(false);
    // The lines another office's stored rows added go with it.
    items_.resize(listedItems_);
    // Only when there are such lines: the row the user is on stays current.
    if (MSFlexGrid1->Rows() != 1 + listedItems_)
        MSFlexGrid1->setRows(1 + listedItems_);
    QHash<QString, int> lineOf;
    for (int i = 0; i < items_.size(); ++i) {
        const int line = i + 1;
        // Every item starts from its own subject, so nothing shown for the office before carries over.
        items_[i].subject = items_[i].defaultSubject;
        items_[i].storedCode = QString();
        items_[i].storedRate = QString();
        items_[i].lapsed = false;
        MSFlexGrid1->setTextMatrix(line, 1, CodeNameText(items_[i].dh, items_[i].name));
        MSFlexGrid1->setTextMatrix(line, SubjectCol, items_[i].defaultText);
        for (int c = CodeCol; c <= IdCol; ++c)
            MSFlexGrid1->setTextMatrix(line, c, QString());
        if (!lineOf.contains(items_[i].dh))
            lineOf.insert(items_[i].dh, line);
    }
    for (const Db::Row& r : rows) {
        const QString dh = Db::Text(r, QStringLiteral("DH"));
        const bool gone = Db::IsNull(r, QStringLiteral("ItemCode"));
        const bool ended = !gone && !Db::IsNull(r, QStringLiteral("ItemEnded"));
        auto it = lineOf.constFind(dh);
        if (it == lineOf.constEnd()) {
            // An item not listed when the window opened: its line follows the listed ones.
            ItemRow item;
            item.dh = dh;
            item.name = Db::Text(r, QStringLiteral("ItemName"));
            items_.append(item);
            const int added = int(items_.size());
            MSFlexGrid1->setRows(1 + added);
            MSFlexGrid1->setTextMatrix(added, 0, QString::number(added));
            MSFlexGrid1->setTextMatrix(added, 1, CodeNameText(dh, item.name));
            MSFlexGrid1->setTextMatrix(added, 2, Db::Text(r, QStringLiteral("ItemShown")));
            it = lineOf.insert(dh, added);
        }
        const int line = *it;
        ItemRow& item = items_[line - 1];
        item.lapsed = gone || ended;
        if (gone)
            MSFlexGrid1->setTextMatrix(line, 1, CodeNameText(dh, GoneMark()));
        else if (ended)
            MSFlexGrid1->setTextMatrix(line, 1, CodeNameText(dh, Db::Text(r, QStringLiteral("ItemName")) + EndedMark()));
        MSFlexGrid1->setTextMatrix(line, CodeCol, Db::Text(r, QStringLiteral("SKDH")));
        MSFlexGrid1->setTextMatrix(line, NameCol, Db::Text(r, QStringLiteral("SKXM")));
        MSFlexGrid1->setTextMatrix(line, RateCol, Db::Text(r, QStringLiteral("税率")));
        item.storedCode = Db::Text(r, QStringLiteral("SKDH"));
        item.storedRate = Db::Text(r, QStringLiteral("税率"));
        if (!Db::IsNull(r, QStringLiteral("科目代号"))) {
            const QString subject = Db::Text(r, QStringLiteral("科目代号"));
            item.subject = subject;
            MSFlexGrid1->setTextMatrix(line, SubjectCol, CodeNameText(subject, Db::Text(r, QStringLiteral("科目名称"))));
        }
        MSFlexGrid1->setTextMatrix(line, IdCol, Db::Text(r, QStringLiteral("ID")));
    }
    if (keepCurrent && current < MSFlexGrid1->Rows() && MSFlexGrid1->currentRow() != current)
        MSFlexGrid1->setCurrentCell(current, qMax(0, currentCol));
    MSFlexGrid1->setUpdatesEnabled(true);
    MSFlexGrid1->setEnabled(true);
    Command1->setEnabled(true);
    Label2[0]->setEnabled(true);

    List1->clear();
    QStringList texts;
    QVariantList codes;
    for (int i = 0; i < Combo1->count(); ++i) {
        if (i == Combo1->currentIndex())
            continue;
        texts << Combo1->itemText(i);
        codes << Combo1->itemData(i, CodeRole);
    }
    AddListItems(List1, texts, [&](QListWidgetItem* entry, int i) {
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
        entry->setData(CodeRole, codes[i]);
    });
}

void frm开票项目设置::showLoadedOffice()
{
    int index = -1;
    for (int i = 0; i < Combo1->count() && !loadedOffice_.isEmpty(); ++i)
        if (Combo1->itemData(i, CodeRole).toString() == loadedOffice_)
            index = i;
    Combo1->setCurrentIndex(index);
}

void frm开票项目设置::OpenCellEditor()
{
    editor_->hide();
    Picture2->hide();
    hidePicker();
    Picture4->hide();
    Picture5->hide();
    // The cells hold an office's rows: with none read there is nothing to edit them for,
    // and 保存 would have no office to store them under.
    if (dataRows() <= 0 || loadedOffice_.isEmpty())
        return;
    const int row = MSFlexGrid1->Row(), col = MSFlexGrid1->Col();
    // Moving by the keys chooses the row; only a press opens a cell.
    if (row < MSFlexGrid1->FixedRows() || col <= 2 || col >= IdCol || MSFlexGrid1->ClickByKeys())
        return;
    // What is typed fits the column the cell is stored in.
    const int width = col == CodeCol   ? ColumnWidth(QStringLiteral("税控盘收费项目设置"), QStringLiteral("SKDH"))
                      : col == NameCol ? ColumnWidth(QStringLiteral("税控盘收费项目设置"), QStringLiteral("SKXM"))
                                       : 0;
    Text1->setMaxLength(width > 0 ? width : 32767);
    editor_->edit(row, col, col == SubjectCol);
    Text1->setReadOnly(col == SubjectCol);
    Text1->selectAll();
}

bool frm开票项目设置::itemKey(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Guard([&] { commitCell(); });
        return true;
    }
    // Tab, arrows, Delete and the Ctrl shortcuts move and edit; only typed characters are judged.
    if (!TypesCharacter(e) || e->key() == Qt::Key_Backspace)
        return false;
    const QChar ch = e->text().at(0);
    const int col = editor_->col();
    if (col == CodeCol)
        return !ch.isDigit() || ch.unicode() > '9';
    if (col == RateCol) {
        if (ch.unicode() >= '0' && ch.unicode() <= '9')
            return false;
        return !(ch == QLatin1Char('.') && !Text1->text().contains(QLatin1Char('.')));
    }
    return false;
}

void frm开票项目设置::commitCell()
{
    const int row = editor_->row(), col = editor_->col();
    if (row < 0)
        return;
    Label2[0]->setEnabled(false);
    MSFlexGrid1->setTextMatrix(row, col, Text1->text());
    if (col == RateCol) {
        // The last cell of the row: the keys go on in the grid, where they were.
        const bool inBox = Text1->hasFocus();
        editor_->hide();
        if (inBox)
            MSFlexGrid1->setFocus(Qt::OtherFocusReason);
        return;
    }
    MSFlexGrid1->setCurrentCell(row, col + 1);
    OpenCellEditor();
    if (col + 1 == NameCol && Text1->text().isEmpty())
        Text1->setText(items_.value(row - 1).name);
}

void frm开票项目设置::Command3_Click()
{
    Picture5->setVisible(!Picture5->isVisible());
    Picture5->raise();
    const int row = MSFlexGrid1->Row();
    if (row < MSFlexGrid1->FixedRows() || row - 1 >= items_.size())
        return;
    Text6->setText(MSFlexGrid1->TextMatrix(row, SubjectCol));
    chosenSubject_ = items_[row - 1].subject;
    if (Node* n = SubjectTree::NodeOfCode(TreeView1, chosenSubject_)) {
        for (Node* p = n->parent(); p; p = p->parent())
            TreeView1->ExpandNode(p);
        TreeView1->setSelectedItem(n);
        TreeView1->scrollToItem(n);
    }
}

void frm开票项目设置::Command11_Click()
{
    const int row = editor_->row();
    if (row < 0 || editor_->col() != SubjectCol) {
        Picture5->hide();
        return;
    }
    QString code;
    if (!Text6->text().isEmpty()) {
        // The subject is the node picked, or the node whose text was typed.
        Node* n = SubjectTree::NodeOfCode(TreeView1, chosenSubject_);
        if (!n || TreeView::NodeText(n) != Text6->text()) {
            n = nullptr;
            for (Node* candidate : TreeView1->AllNodes())
                if (TreeView::NodeText(candidate) == Text6->text()) {
                    n = candidate;
                    break;
                }
        }
        // A code typed alone names its subject too, read as meant (full-width digits half-width).
        if (!n)
            n = SubjectTree::NodeOfCode(TreeView1, CodeOf(ReadValue(ValueKind::CodeAndName, Text6->text()).value_or(QString()).trimmed()));
        if (!n) {
            Refuse(TreeView1, QStringLiteral("请从科目列表中选择应税科目"));
            return;
        }
        code = SubjectTree::CodeOf(n);
    }
    items_[row - 1].subject = code;
    if (!code.isEmpty())
        Text6->setText(TreeView::NodeText(SubjectTree::NodeOfCode(TreeView1, code)));
    Text1->setText(Text6->text());
    // The subject goes into its cell and the keys go back there, where the panel was opened
    // from: the next cell may lie out of the window's view, and moving the keys there would
    // scroll the window under the pointer.
    Label2[0]->setEnabled(false);
    MSFlexGrid1->setTextMatrix(row, SubjectCol, Text1->text());
    MSFlexGrid1->setCurrentCell(row, SubjectCol);
    editor_->hide();
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    Picture5->hide();
}

void frm开票项目设置::SaveTaxItems()
{
    const QString office = OfficeCode();
    if (office.isEmpty())
        return;
    struct Write {
        qint64 id;  // an update: the stored row; 0: an insert
        Db::Params params;
        QString line;
        QString dh;  // an insert: the item whose row the office must not have yet
        bool remove = false;  // a stored line of a deleted or ended item, emptied: deleted
    };
    QVector<Write> writes;
    for (int line = 1; line < MSFlexGrid1->Rows(); ++line) {
        const QString n = MSFlexGrid1->TextMatrix(line, 0);
        const ItemRow& item = items_.at(line - 1);
        const QString codeCell = MSFlexGrid1->TextMatrix(line, CodeCol);
        const QString skxm = MSFlexGrid1->TextMatrix(line, NameCol);
        const QString rate = MSFlexGrid1->TextMatrix(line, RateCol);
        // A cell of blanks alone, of either width, is an empty cell.
        const bool noCode = IsBlankText(codeCell), noName = IsBlankText(skxm), noRate = IsBlankText(rate);
        if (noCode && noName && noRate) {
            // A stored line is kept when its cells are emptied, unless its item is gone or
            // ended: then emptying it is how the user removes it.
            const QString id = MSFlexGrid1->TextMatrix(line, IdCol);
            if (item.lapsed && !id.isEmpty())
                writes.append({id.toLongLong(), {}, n, QString(), true});
            continue;
        }
        if (noCode || noName || noRate) {
            RefuseAtCell(MSFlexGrid1, line, noCode ? CodeCol : noName ? NameCol : RateCol,
                         QStringLiteral("第") + n + QStringLiteral("行，数据不完整，请核对"));
            return;
        }
        // What reached a cell without its keys is held to their rule; a stored value the cell
        // still shows stays as it is. Full-width digits are the digits the user means.
        const QString skdh = CodeToSave(codeCell, item.storedCode);
        if (skdh != item.storedCode && !IsDigits(skdh)) {
            RefuseAtCell(MSFlexGrid1, line, CodeCol, QStringLiteral("第") + n + QStringLiteral("行，税控盘对应项目编号只能是数字，请核对"));
            return;
        }
        static const QRegularExpression rateKeys(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
        const std::optional<double> value = ParseNumber(rate);
        if (!value || (rate != item.storedRate && !rateKeys.match(HalfWidth(rate).trimmed()).hasMatch())) {
            RefuseAtCell(MSFlexGrid1, line, RateCol, QStringLiteral("第") + n + QStringLiteral("行，税率必须是数字，请核对"));
            return;
        }
        if (rate != item.storedRate && !ReadNumber(rate, RateRange)) {
            RefuseAtCell(MSFlexGrid1, line, RateCol, QStringLiteral("第") + n + QStringLiteral("行，") + RateRange.refusal + QStringLiteral("，请核对"));
            return;
        }
        const QVariant subject = item.subject.isEmpty() ? Db::Null() : QVariant(item.subject);
        const QString id = MSFlexGrid1->TextMatrix(line, IdCol);
        if (!id.isEmpty())
            writes.append({id.toLongLong(), {subject, skdh, skxm, *value}, n, QString()});
        else
            writes.append({0, {office, item.dh, subject, skdh, skxm, *value}, n, item.dh});
    }
    if (writes.isEmpty())
        return;
    if (!EnsureConnection())
        return;
    // Another user may have changed the office's rows since they were listed (an apply
    // replaces them all): then nothing is written, and the rows are read again. The rows
    // are checked by one read and written a batch to a statement, however many lines.
    QString stale;
    bool officeGone = false;
    {
        Db::Transaction t;
        officeGone = !Db::Exists(QStringLiteral("Select 1 From 设置管理处 Where GYD_DH = ?"), {office});
        if (!officeGone) {
            QSet<qint64> ids;
            QSet<QString> items;
            QHash<qint64, QString> subjects;  // a stored row's subject, folded
            Db::Each(QStringLiteral("Select ID, DH, 应税科目 From 税控盘收费项目设置") + Db::LockHint() + QStringLiteral(" Where 管理处 = ?"),
                     {office}, [&](const Db::Row& r) {
                         ids.insert(r.value(0).toLongLong());
                         items.insert(Db::Text(r, QStringLiteral("DH")).toCaseFolded());
                         subjects.insert(r.value(0).toLongLong(), KeyForm(Db::Text(r, QStringLiteral("应税科目"))));
                     });
            // The items and subjects the new lines name, and the subjects the stored lines are
            // given, in force still: another console may have ended or deleted one since the
            // lines were listed. A subject a line holds already stays. (Ended offices are
            // listed, and kept.)
            QVector<StoredRow> named;
            for (const Write& w : writes)
                if (w.remove)
                    continue;
                else if (w.id == 0)
                    named << StoredRow{{QStringLiteral("DH"), w.params.at(1)}, {QStringLiteral("应税科目"), w.params.at(2)}};
                else if (ids.contains(w.id) && KeyForm(w.params.at(0).toString()) != subjects.value(w.id))
                    named << StoredRow{{QStringLiteral("应税科目"), w.params.at(0)}};
            if (const QVector<LapsedRecord> lapsed = LapsedIn(QStringLiteral("税控盘收费项目设置"), named); !lapsed.isEmpty()) {
                MsgBox(LapsedRecordsRefusal(lapsed));
                return;
            }
            QVector<Db::KeyedValues> updates;
            QVector<Db::Params> inserts;
            QVariantList removed;
            QString firstUpdate, firstRemoved;
            for (const Write& w : writes) {
                if (w.id != 0 ? !ids.contains(w.id) : items.contains(w.dh.toCaseFolded())) {
                    stale = w.line;
                    break;
                }
                if (w.remove) {
                    removed << w.id;
                    if (firstRemoved.isEmpty())
                        firstRemoved = w.line;
                } else if (w.id != 0) {
                    updates.append(Db::KeyedValues{w.id, w.params});
                    if (firstUpdate.isEmpty())
                        firstUpdate = w.line;
                } else {
                    inserts.append(w.params);
                }
            }
            if (stale.isEmpty() &&
                Db::UpdateRows(QStringLiteral("税控盘收费项目设置"), QStringLiteral("ID"),
                               {QStringLiteral("应税科目"), QStringLiteral("SKDH"), QStringLiteral("SKXM"), QStringLiteral("税率")},
                               updates) < updates.size())
                stale = firstUpdate;
            if (stale.isEmpty() &&
                Db::ExecIn(QStringLiteral("Delete From 税控盘收费项目设置 Where ID In (%1)"), removed) < removed.size())
                stale = firstRemoved;
            if (stale.isEmpty()) {
                Db::InsertRows(QStringLiteral("Insert Into 税控盘收费项目设置(管理处, DH, 应税科目, SKDH, SKXM, 税率)"), inserts);
                t.commit();
            }
        }
    }
    if (officeGone) {
        MsgBox(QStringLiteral("管理处【") + OfficeName() + QStringLiteral("】已被删除，没有保存"));
        return;
    }
    if (!stale.isEmpty())
        MsgBox(QStringLiteral("第") + stale + QStringLiteral("行的开票项目已被其他用户修改或删除，没有保存，请核对后重新设置"));
    LoadOfficeItems();
}

void frm开票项目设置::OpenApplyPanel()
{
    Picture2->hide();
    hidePicker();
    Picture4->hide();
    Picture5->hide();
    MSFlexGrid1->setEnabled(false);
    Picture1->show();
    Picture1->raise();
    editor_->hide();
}

void frm开票项目设置::ApplyTaxItems()
{
    QStringList targets;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked)
            targets << List1->item(i)->data(CodeRole).toString();
    if (targets.isEmpty()) {
        Refuse(List1, QStringLiteral("您没有选择要应用的项目，请选择项目后再应用"));
        return;
    }
    if (AskBeforeLoss(QStringLiteral("一旦应用到所选项目，将会覆盖所选项目原有设置\r\n是否要继续应用？"), vb::vbYesNo) != vb::vbYes)
        return;

    // The office's stored rows, as the grid shows them; a line marked for its deleted or
    // ended item is the office's own, and no other office takes it.
    QVector<Db::Params> rows;
    QVector<StoredRow> named;
    for (int line = 1; line < MSFlexGrid1->Rows(); ++line) {
        if (MSFlexGrid1->TextMatrix(line, IdCol).isEmpty())
            continue;
        const ItemRow& item = items_.at(line - 1);
        if (item.lapsed)
            continue;
        named << StoredRow{{QStringLiteral("DH"), item.dh},
                           {QStringLiteral("应税科目"), item.subject.isEmpty() ? Db::Null() : QVariant(item.subject)}};
        rows.append({item.dh, item.subject.isEmpty() ? Db::Null() : QVariant(item.subject),
                     MSFlexGrid1->TextMatrix(line, CodeCol), MSFlexGrid1->TextMatrix(line, NameCol),
                     Rate(MSFlexGrid1->TextMatrix(line, RateCol))});
    }
    QStringList gone;
    QVector<LapsedRecord> lapsed;
    if (!rows.isEmpty()) {
        // Every office marked takes the rows, or none does; an office deleted by another
        // user meanwhile takes none, and nothing is written. However many offices and
        // items: a batch of them to a statement.
        QVariantList codes;
        for (const QString& target : targets)
            codes << target;
        Db::Transaction t;
        QSet<QString> stored;
        Db::EachIn(QStringLiteral("Select GYD_DH From 设置管理处 Where GYD_DH In (%1)"), codes,
                   [&](const Db::Row& r) { stored.insert(Db::Text(r, QStringLiteral("GYD_DH")).toCaseFolded()); });
        for (const QString& target : targets)
            if (!stored.contains(target.toCaseFolded()))
                gone << target;
        // The rows are new rows of the marked offices: the items and subjects they name are
        // asked again, another console may have deleted or ended one since they were read.
        if (gone.isEmpty())
            lapsed = LapsedIn(QStringLiteral("税控盘收费项目设置"), named);
        if (gone.isEmpty() && lapsed.isEmpty()) {
            Db::ExecIn(QStringLiteral("Delete From 税控盘收费项目设置 Where 管理处 In (%1)"), codes);
            // The rows shown, given to each marked office by a join: one statement per
            // batch of offices and items, not one per row written.
            const int officesPer = Db::BatchRows;
            const int itemsPer = Db::RowsPerStatement(5, officesPer);
            for (int o = 0; o < codes.size(); o += officesPer) {
                const QVariantList offices = codes.mid(o, officesPer);
                for (int i = 0; i < rows.size(); i += itemsPer) {
                    const QVector<Db::Params> items = rows.mid(i, itemsPer);
                    QString values;
                    Db::Params params;
                    for (const Db::Params& item : items) {
                        values += values.isEmpty() ? QStringLiteral("Select ? As DH, ? As 应税科目, ? As SKDH, ? As SKXM, ? As 税率")
                                                   : QStringLiteral(" Union All Select ?, ?, ?, ?, ?");
                        params += item;
                    }
                    params += offices;
                    Db::Exec(QStringLiteral("Insert Into 税控盘收费项目设置(管理处, DH, 应税科目, SKDH, SKXM, 税率)"
                                            " Select 设置管理处.GYD_DH, v.DH, v.应税科目, v.SKDH, v.SKXM, v.税率"
                                            " From 设置管理处, (") + values + QStringLiteral(") v Where 设置管理处.GYD_DH In (") +
                                 Db::Placeholders(int(offices.size())) + QLatin1Char(')'),
                             params);
                }
            }
            t.commit();
        }
    }
    if (!gone.isEmpty()) {
        MsgBox(QStringLiteral("代号为") + gone.join(QStringLiteral("、")) + QStringLiteral("的项目已被删除，没有应用"));
        return;
    }
    if (!lapsed.isEmpty()) {
        MsgBox(LapsedRecordsRefusal(lapsed));
        // The lines read again show the lapsed item marked.
        LoadOfficeItems();
        return;
    }
    MsgBox(QStringLiteral("应用到其他项目完成！"));
    Picture1->hide();
    MSFlexGrid1->setEnabled(true);
    // The panel's controls are gone: the keys go back to the command that opened it.
    Label2[0]->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Export numbering
// ---------------------------------------------------------------------------

void frm开票项目设置::获取编号()
{
    const QString office = OfficeCode();
    if (office.isEmpty()) {
        Refuse(Combo1, QStringLiteral("请先选择项目"));
        return;
    }
    const QVector<Db::Row> rows =
        Db::Query(QStringLiteral("Select 编号字, 起始编号 From 设置管理处 Where GYD_DH = ?"), {office});
    const Db::Row r = rows.value(0);
    const bool noPrefix = rows.isEmpty() || Db::IsNull(r, QStringLiteral("编号字"));
    const bool noStart = rows.isEmpty() || Db::IsNull(r, QStringLiteral("起始编号"));
    Text5[0]->setText(noPrefix ? QStringLiteral("888") : Db::Text(r, QStringLiteral("编号字")));
    Text5[1]->setText(noStart ? QStringLiteral("1") : Db::Text(r, QStringLiteral("起始编号")));
}

void frm开票项目设置::updatePreview()
{
    QString number;
    if (!Text5[1]->text().isEmpty()) {
        const std::optional<qint64> n = ParseWholeNumber(Text5[1]->text());
        number = n ? QStringLiteral("%1").arg(*n, 8, 10, QLatin1Char('0')) : Text5[1]->text();
    }
    Label1[11]->setText(QStringLiteral("【说明】导出文件的编号将从") + Text5[0]->text() + number + QStringLiteral("开始"));
}

void frm开票项目设置::SaveNumbering()
{
    const QString office = OfficeCode();
    if (office.isEmpty()) {
        Refuse(Combo1, QStringLiteral("请先选择项目"));
        return;
    }
    // Full-width digits are the digits the user means; the boxes' rule (digits, no leading 0)
    // holds for whatever reached them.
    const QString prefix = HalfWidth(Text5[0]->text()).trimmed();
    const QString startText = HalfWidth(Text5[1]->text()).trimmed();
    if (prefix.isEmpty() || startText.isEmpty()) {
        Refuse(prefix.isEmpty() ? Text5[0] : Text5[1], QStringLiteral("编号字和起始编号不能为空"));
        return;
    }
    static const QRegularExpression prefixRule(QStringLiteral("^[1-9][0-9]{0,2}$"));
    if (!prefixRule.match(prefix).hasMatch()) {
        Refuse(Text5[0], QStringLiteral("编号字只能是1到3位数字，第一位不能为0"));
        return;
    }
    const std::optional<qint64> start = IsDigits(startText) ? ParseWholeNumber(startText) : std::nullopt;
    if (!start || *start < 0 || *start > std::numeric_limits<int>::max()) {
        Refuse(Text5[1], QStringLiteral("起始编号必须是整数"));
        return;
    }
    if (KeyTaken(QStringLiteral("设置管理处"), QStringLiteral("编号字"), prefix, office)) {
        Refuse(Text5[0], QStringLiteral("[") + prefix + QStringLiteral("]已经被其他项目使用，请设置另外的编号字"));
        return;
    }
    const QVector<Db::Row> stored =
        Db::Query(QStringLiteral("Select 编号字, 起始编号 From 设置管理处 Where GYD_DH = ?"), {office});
    if (!stored.isEmpty() && !Db::IsNull(stored.first(), QStringLiteral("编号字")) &&
        Db::Text(stored.first(), QStringLiteral("编号字")) == prefix) {
        const qint64 floor = Db::IsNull(stored.first(), QStringLiteral("起始编号"))
                                 ? 1
                                 : stored.first().value(QStringLiteral("起始编号")).toLongLong();
        if (*start < floor) {
            Refuse(Text5[1], QStringLiteral("起始编号必须大于等于") + QString::number(floor));
            return;
        }
    }
    try {
        Db::Exec(QStringLiteral("Update 设置管理处 Set 编号字 = ?, 起始编号 = ?  Where GYD_DH = ?"), {prefix, int(*start), office});
    } catch (const Db::Error& e) {
        // Another office took the prefix since the check.
        if (!Db::IsDuplicateKey(e))
            throw;
        Refuse(Text5[0], QStringLiteral("[") + prefix + QStringLiteral("]已经被其他项目使用，请设置另外的编号字"));
        return;
    }
    Picture4->hide();
}

// ---------------------------------------------------------------------------
// Interface directories
// ---------------------------------------------------------------------------

void frm开票项目设置::Command6_Click(int index)
{
    const int labels[4] = {4, 5, 6, 13};
    Label1[7]->setText(Label1[labels[index]]->text());
    Picture3->setVisible(!Picture3->isVisible());
    Picture3->raise();
    Text4->hide();
    const QString typed = Text2[index]->text();
    if (!typed.isEmpty() && QFileInfo(typed).isDir()) {
        Drive1->setDrive(typed);
        Dir1->setPath(typed);
        Text3->setText(Dir1->Path());
    }
    pickerBox_ = index;
}

void frm开票项目设置::Command7_Click()
{
    if (pickerBox_ < 0)
        return;
    const QString chosen = Text3->text();
    if (pickerBox_ < 3) {
        for (int other = 0; other < 3; ++other)
            if (other != pickerBox_ && Text2[other]->text() == chosen) {
                MsgBox(QStringLiteral("不能与其他两个目录中任何目录相同，请重新选择"));
                return;
            }
    }
    Text2[pickerBox_]->setText(chosen);
    hidePicker();
}

void frm开票项目设置::NewFolder()
{
    const QString base = Text3->text();
    const QString sep = QDir::separator();
    QString name = QStringLiteral("新建文件夹");
    QString candidate = base + sep + name;
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        name = QStringLiteral("新建文件夹") + QString::number(n);
        candidate = base + sep + name;
    }
    if (!QDir().mkdir(candidate))
        throw AppError(75, QStringLiteral("路径/文件访问错误"));
    Dir1->hide();
    Dir1->Refresh();
    QListWidgetItem* entry = Dir1->EntryOf(candidate);
    if (entry)
        Dir1->setCurrentItem(entry);
    Dir1->show();
    // The rename box lies over the new folder's entry.
    const QRect at = entry ? Dir1->visualItemRect(entry) : QRect(0, 0, Dir1->viewport()->width(), 20);
    Text4->setGeometry(Dir1->viewport()->mapTo(Dir1, at.topLeft()).x() + 20, Dir1->viewport()->mapTo(Dir1, at.topLeft()).y(),
                       qMax(60, at.width() - 24), at.height());
    Text4->setText(name);
    newFolder_ = candidate;
    Text4->show();
    Text4->raise();
    Text4->selectAll();
    Text4->setFocus();
}

void frm开票项目设置::RenameNewFolder()
{
    if (newFolder_.isEmpty())
        return;
    // The typed name is one folder inside the one shown: no separator, "..", or control character.
    if (!IsPlainFileNamePart(Text4->text())) {
        Refuse(Text4, QStringLiteral("文件夹名称“") + Text4->text()
               + QStringLiteral("”不能含有路径分隔符、“..”、控制字符或 <>:\"|?* ，请重新输入"));
        return;
    }
    const QString target = Dir1->Path() + QDir::separator() + Text4->text();
    if (target != newFolder_ && (QFileInfo::exists(target) || !QDir().rename(newFolder_, target)))
        throw AppError(75, QStringLiteral("路径/文件访问错误"));
    Dir1->hide();
    Dir1->Refresh();
    if (QListWidgetItem* entry = Dir1->EntryOf(target))
        Dir1->setCurrentItem(entry);
    Dir1->show();
    Text4->hide();
    newFolder_.clear();
}

void frm开票项目设置::SaveInterfaceDirectories()
{
    if (OfficeCode().isEmpty()) {
        Refuse(Combo1, QStringLiteral("请先选择项目"));
        return;
    }
    // The file is named after the first word of the office's name.
    const QString name = OfficeName().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (!IsPlainFileNamePart(name)) {
        MsgBox(QStringLiteral("管理处名称【") + OfficeName() + QStringLiteral("】不能用作文件名，无法保存接口文件目录"));
        return;
    }
    // Typed folders: a relative one is taken inside the program's folder, never the process's
    // working folder; one that climbs out or holds a control character is refused before
    // anything is written.
    static const char* const captions[4] = {"导出文件目录", "回写文件目录", "备份文件目录", "手动导出目录"};
    for (size_t i = 0; i < Text2.size(); ++i) {
        const QString typed = Text2[i]->text();
        if (typed.isEmpty())
            continue;
        QString why;
        const QString path = TypedFilePath(AppPath(), typed, &why);
        if (path.isEmpty()) {
            Refuse(Text2[i], QString::fromUtf8(captions[i]) + QStringLiteral("：") + why);
            return;
        }
        if (!QDir::isAbsolutePath(typed.trimmed()))
            Text2[i]->setText(QDir::toNativeSeparators(path));
    }
    QByteArray content;
    QStringEncoder codePage(QStringConverter::System);
    for (QLineEdit* box : Text2)
        content += codePage.encode(box->text() + QStringLiteral("\r\n"));
    // Written beside the file and put in its place only when complete and on disk: a
    // failure or a kill during the write leaves the earlier file whole.
    QSaveFile file(QDir(AppPath()).filePath(name + QStringLiteral(".Cfg")));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw AppError(75, QStringLiteral("路径/文件访问错误"));
    for (QLineEdit* box : Text2) {
        const QString path = box->text();
        if (!path.isEmpty() && !QFileInfo::exists(path) && !QDir().mkdir(path))
            throw AppError(76, QStringLiteral("路径未找到：") + path);
    }
    Picture2->hide();
}
