// Values stored as meant: every box of every state the crawl reaches (each window of the
// menu, its pages and panels, 新增, the windows its buttons and cells open) that takes a
// code, an identifier, a number, an address, a URL or a date reads what comes by every road
// (keys, an input method's commit, Ctrl+V, the context menu's 粘贴, a drop) as the user
// meant it: full-width forms half-width, 。 a point. Names stay as typed. An identifier
// takes letters and digits only and a code no blank inside, by every road; a number box
// reads its range (NumberBoxes.h) and no other number, and text that comes in one piece is
// taken whole or refused whole. A grid cell that opens a box for typing is held to the same.
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/NumberBoxes.h"
#include "journeys/Sweeps.h"

#include "support/Roads.h"

#include "platform/widgets/DateBox.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Values.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace testsupport;

namespace {

// Code: a record's own code; CodeName: a code a picker writes with its name beside it;
// Number: a number box of NumberBoxes(); DigitCode: a code of digits (and points);
// Serial: a document number's serial digits, one character each.
// Shut: a box whose window takes no typing there in the state it opens in.
enum class Kind { Name, Code, CodeName, Identifier, Number, DigitCode, Serial, Address, Date, Shut };

// What a box of each kind is given (full-width, as a Chinese input method's punctuation
// types it) and what it must hold after.
struct Sample {
    QString typed;
    QString meant;
};
Sample SampleOf(Kind k, const NumberBox* range = nullptr)
{
    switch (k) {
    case Kind::Name: return {"名称Ａ１", "名称Ａ１"};
    case Kind::Code:
    case Kind::CodeName: return {"Ａ１２", "A12"};
    case Kind::Identifier: return {"６６１５Ａ", "6615A"};
    case Kind::Number:
        if (range && range->decimals == 0)
            return {"３４", "34"};
        return {"１２。５", "12.5"};
    case Kind::DigitCode: return {"３４", "34"};
    case Kind::Serial: return {"００００", "0000"};
    case Kind::Address: return {"１９２。０。２。１１", "192.0.2.11"};
    case Kind::Date: return {"２００９－０１－０２", "2009-01-02"};
    case Kind::Shut: return {"名称Ａ１", ""};
    }
    return {};
}

// The samples of a kind: its own, and for a code the same code with a blank of either width
// before it, which no road leaves in the box (" A12" would be another code beside "A12").
QVector<Sample> SamplesOf(Kind k, const NumberBox* range = nullptr)
{
    QVector<Sample> out{SampleOf(k, range)};
    if (k == Kind::Code || k == Kind::CodeName)
        out << Sample{QStringLiteral(" Ａ１２"), "A12"} << Sample{QStringLiteral("　A12"), "A12"}
            << Sample{QStringLiteral("　 Ａ１２"), "A12"};
    return out;
}

// Every box a user types into, by its window (the menu command for the menu's own window,
// the window's name for a window it opens) and by its name.
const QHash<QString, Kind>& KnownBoxes()
{
    static const QHash<QString, Kind> boxes = {
        // Name
        {"专项权限设置/Combo1", Kind::Shut},
        {"报销审批路径设置/Text1(1)", Kind::Name},
        {"报销审批路径设置/Text4", Kind::Name},
        {"报销审批路径设置/Text3", Kind::Name},
        {"组策略/Text2", Kind::Name},
        {"组策略/Text5", Kind::Name},
        {"管理项目设置/Text9(1)", Kind::Name},
        {"管理项目设置/Text9(2)", Kind::Name},
        {"管理项目设置/Text9(3)", Kind::Name},
        {"管理项目设置/Text9(4)", Kind::Name},
        {"管理项目设置/Text9(5)", Kind::Name},
        {"管理项目设置/Text9(7)", Kind::Name},
        {"管理项目设置/Text9(8)", Kind::Name},
        {"管理项目设置/Text9(9)", Kind::Name},
        {"管理项目设置/Text9(11)", Kind::Name},
        {"管理项目设置/Text9(12)", Kind::Name},
        {"管理项目设置/Text9(14)", Kind::Name},
        {"管理项目设置/Text9(15)", Kind::Name},
        {"管理项目设置/Text9(16)", Kind::Name},
        {"文件类型及名称设置/Text2", Kind::Name},
        {"文件类型及名称设置/Text4", Kind::Name},
        {"文件类型及名称设置/Text7", Kind::Name},
        {"文件类型及名称设置/Text8", Kind::Serial},
        {"文件类型及名称设置/Text6", Kind::Name},
        {"文件类型及名称设置/Combo1", Kind::Name},
        {"文件类型及名称设置/Text5", Kind::Name},
        {"合同类型设置/Text2", Kind::Name},
        {"印章设置/Text1", Kind::Name},
        {"印章设置/Text2", Kind::Name},
        {"合同事务处理人设置/Text2", Kind::Name},
        {"票据类型设置/Text2", Kind::Name},
        {"票据类型设置/Text6", Kind::Name},
        {"票据类型设置/Combo1", Kind::Name},
        {"开票服务器及纳税人设置/Text1(3)", Kind::Name},
        {"开票服务器及纳税人设置/Text1(4)", Kind::Name},
        {"开票服务器及纳税人设置/Text1(5)", Kind::Name},
        {"管理处对应税控钥匙设置/Text1(3)", Kind::Name},
        {"供应商设置/Text2", Kind::Name},
        {"供应商设置/Text8", Kind::Name},
        {"供应商设置/Text9", Kind::Name},
        {"供应商设置/Text10", Kind::Name},
        {"供应商设置/Text11", Kind::Name},
        {"供应商设置/Text13", Kind::Name},
        {"供应商设置/Text14", Kind::Name},
        {"供应商设置/Text15", Kind::Name},
        {"供应商设置/Text16", Kind::Name},
        {"供应商设置/Text17", Kind::Name},
        {"供应商设置/Text18", Kind::Name},
        {"供应商设置/Text19", Kind::Name},
        {"供应商设置/Text20", Kind::Name},
        {"供应商设置/Combo2", Kind::Name},
        {"供应商设置/Text24", Kind::Name},
        {"会计科目类别设置/Text1", Kind::Name},
        {"收费项目设置/Text1(1)", Kind::Name},
        {"收费项目设置/Text1(2)", Kind::Name},
        {"收费项目设置/Text3", Kind::Name},
        {"押金项目设置/Text1(1)", Kind::Name},
        {"押金项目设置/Text1(2)", Kind::Name},
        {"押金项目设置/Text3", Kind::Name},
        {"会计科目设置/Text1(1)", Kind::Name},
        {"收费方式设置/Text1(0)", Kind::Name},
        {"收费方式设置/Text1(3)", Kind::Name},
        {"收费年月性质对应科目设置/Text1(1)", Kind::Name},
        {"房屋性质设置/Text7(1)", Kind::Name},
        {"签报流程设置/Text2", Kind::Name},
        {"frmXZ文件模板设置/Text8", Kind::Name},  // a font's name
        {"frmToExcel/Text1(0)", Kind::Name},      // a file's name
        {"frmToExcel/Text1(1)", Kind::Name},
        {"frmToExcel/Text1(2)", Kind::Name},
        // A new 专项's name: on opening (and in 新增权限) the box only lists the 专项 stored.
        {"专项权限设置/Combo1@新增专项", Kind::Name},
        // Code
        {"授权处理项目设置/Text1", Kind::CodeName},
        {"奖金类审批流程设置/Text1(0)", Kind::CodeName},
        {"奖金类审批流程设置/Text1(1)", Kind::CodeName},
        {"管理项目设置/Text9(6)", Kind::CodeName},
        {"文件类型及名称设置/Text1", Kind::Code},
        {"合同类型设置/Text4", Kind::Code},
        {"供应商设置/Text1", Kind::Code},
        {"收费项目设置/Text1(0)", Kind::Code},
        {"收费项目设置/Text2", Kind::CodeName},
        {"收费项目设置/Text4", Kind::CodeName},
        {"押金项目设置/Text2", Kind::CodeName},
        {"押金项目设置/Text4", Kind::CodeName},

        {"收费年月性质对应科目设置/Text1(0)", Kind::Code},
        {"房屋性质设置/Text7(0)", Kind::Code},
        {"增票开票项目设置/Text6", Kind::CodeName},
        {"收费方式设置/Text1(2)", Kind::CodeName},
        {"组策略/Text1", Kind::Code},
        {"票据类型设置/Text1", Kind::Code},
        {"签报流程设置/Text1", Kind::Code},
        {"合同类型设置/Text1", Kind::Code},
        {"报销审批路径设置/Text1(0)", Kind::Code},
        {"会计科目转换/Text1", Kind::Code},
        {"文件类型及名称设置/Text3", Kind::Code},
        {"管理项目设置/Text9(0)", Kind::Code},
        {"frmKC供应商类别设置/Text1", Kind::Code},
        {"frmXZ文件默认流转路径设置/Text13", Kind::CodeName},
        {"frmXZ文件默认流转路径设置/Text1", Kind::CodeName},
        {"frm合同会签路径详细设置/Combo5", Kind::CodeName},
        // Number
        {"报销审批路径设置/Text1(2)", Kind::Number},
        {"报销审批路径设置/Text1(3)", Kind::Number},
        {"组策略/Text4", Kind::Number},
        {"管理项目设置/Text9(13)", Kind::Number},
        {"印章设置/Text3", Kind::Number},
        {"印章设置/Text4", Kind::Number},
        {"票据类型设置/Text5", Kind::Number},
        {"供应商设置/Text12", Kind::Number},
        {"收费项目设置/Text1(3)", Kind::Number},
        {"押金项目设置/Text1(3)", Kind::Number},
        {"收费方式设置/Text1(1)", Kind::Number},
        {"frmXZ文件模板设置/Text9", Kind::Number},
        // Digits of a code
        {"报销审批路径设置/txtLinkNumber", Kind::Number},
        {"会计科目设置/Text1(0)", Kind::DigitCode},
        {"票据类型设置/Text3", Kind::Number},
        {"票据类型设置/Text4", Kind::Number},
        {"票据类型设置/Text7", Kind::Number},
        {"开票服务器及纳税人设置/Text1(1)", Kind::Number},
        // Identifier
        {"开票服务器及纳税人设置/Text1(2)", Kind::Identifier},
        {"管理处对应税控钥匙设置/Text1(2)", Kind::Identifier},
        // Address
        {"开票服务器及纳税人设置/Text1(0)", Kind::Address},
        // Date
        {"供应商设置/Text3", Kind::Date},
        {"供应商设置/Text4", Kind::Date},
        {"供应商设置/Text25", Kind::Date},
        {"供应商设置/Text26", Kind::Date},
    };
    return boxes;
}

// The range of a number box: the menu's windows' (NumberBoxes.h, whose saves ValueSaveTest
// drives), or of a box in a window they open.
const NumberBox* RangeOf(const QString& key)
{
    static const QVector<NumberBox> opened = {
        {QStringLiteral("frmXZ文件模板设置/Text9"), 1, 72, 1},  // 字号, points
    };
    if (const NumberBox* b = FindNumberBox(key))
        return b;
    for (const NumberBox& b : opened)
        if (b.key == key)
            return &b;
    return nullptr;
}

// The boxes the window shows that take typing: line boxes and editable combo
// boxes, enabled and not read-only (a date box is a control of its own).
QList<QWidget*> TypedBoxes(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable())
                out << c;
            continue;
        }
        auto* e = qobject_cast<QLineEdit*>(w);
        if (!e || e->isReadOnly())
            continue;
        QWidget* p = e->parentWidget();
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || dynamic_cast<DateBox*>(p))
            continue;
        out << e;
    }
    return out;
}

// Gives the box text by the road, from empty; returns why the road could not, and counts
// the messages the box said on the way (told once a commit or a drop is over).
QString EnterInto(QWidget* box, Road road, const QString& text, int* told)
{
    QLineEdit* line = LineBox(box);
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    line->selectAll();
    line->del();
    int count = 0;
    const MessageHandler before = SetMessageHandler([&count](const ShownMessage&) {
        ++count;
        return int(vb::vbOK);
    });
    const QString why = Enter(road, text);
    QApplication::processEvents();
    SetMessageHandler(before);
    if (told)
        *told = count;
    return why;
}

// What text that breaks a box's rule leaves in it: typed keys stop at the refused
// character (said), text in one piece is refused whole (said once).
struct Breaking {
    QString text;
    QString byKeys;  // what the keys leave
};

// The rules of a box's kind, by every road: an identifier takes letters and digits only, a
// code no blank inside; a number box reads its range and no other number.
void HoldToTheKindsRule(QWidget* box, const QString& key, Kind kind, const NumberBox* range, QStringList& faults)
{
    QVector<Breaking> breaking;
    if (kind == Kind::Identifier)
        breaking = {{QStringLiteral("6615测试"), "6615"}, {QStringLiteral("66 15"), "66 "}, {QStringLiteral("６６　１５"), "66 "}};
    else if (kind == Kind::Code)
        breaking = {{QStringLiteral("1　7"), "1 "}, {QStringLiteral("A B"), "A "}};
    else if (kind == Kind::Serial)
        breaking = {{QStringLiteral("0a0"), "00"}, {QStringLiteral("０　０"), "00"}, {QStringLiteral("0.5"), "05"}};
    else if (kind == Kind::Number && range && range->decimals == 0)
        breaking = {{QStringLiteral("１２．５"), QString()}, {QStringLiteral("12.5"), QString()}};
    QLineEdit* line = LineBox(box);
    for (const Breaking& b : breaking)
        for (Road road : AllRoads) {
            const QString at = key + " given " + b.text + " by " + RoadName(road);
            int told = 0;
            const QString why = EnterInto(box, road, b.text, &told);
            if (road == Road::InputMethod && !why.isEmpty())
                continue;
            if (road == Road::Keys) {
                // A number's point is its save's to refuse, as the window says.
                if (kind != Kind::Number) {
                    if (line->text() != b.byKeys)
                        faults << at + " holds \"" + line->text() + "\", not \"" + b.byKeys + "\"";
                    if (told < 1)
                        faults << at + ": the refused key was not said";
                }
                continue;
            }
            if (!line->text().isEmpty())
                faults << at + " was taken in part: \"" + line->text() + "\"";
            if (told != 1)
                faults << at + QStringLiteral(": the refusal was said %1 times, not once").arg(told);
        }
    if (kind != Kind::Number)
        return;
    // The range, read by the box as its save reads it.
    const auto shown = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const double step = std::pow(10.0, -range->decimals);
    const QString inside[] = {shown(range->min, range->decimals), shown(range->max, range->decimals)};
    const QString outside[] = {shown(range->min - step, range->decimals), shown(range->max + step, range->decimals),
                               shown(range->min + step / 10, range->decimals + 1), QString(20, QLatin1Char('9'))};
    for (const QString& v : inside) {
        EnterInto(box, Road::Keys, v, nullptr);
        if (!ReadBox(box).has_value() || !BoxNumber(box).has_value())
            faults << key + " refuses " + v;
    }
    for (const QString& v : outside) {
        EnterInto(box, Road::Keys, v, nullptr);
        if (line->text() == v && (ReadBox(box).has_value() || BoxNumber(box).has_value()))
            faults << key + " takes " + v;
    }
    const std::optional<NumberRange> declared = NumberRangeOf(box);
    if (!declared || RefusalOf(box).isEmpty())
        faults << key + " has no range or no message";
}

// The box's kind's sample by every road, then the kind's rules.
void TryTheRoads(QWidget* box, const QString& key, Kind kind, const NumberBox* range, QStringList& faults)
{
    QLineEdit* line = LineBox(box);
    for (const Sample& sample : SamplesOf(kind, range))
        for (Road road : AllRoads) {
            const QString why = EnterInto(box, road, sample.typed, nullptr);
            // A box that takes no input method is given nothing by one.
            if (road == Road::InputMethod && !why.isEmpty())
                continue;
            if (line->text() != sample.meant)
                faults << key + " given \"" + sample.typed + "\" by " + RoadName(road) + " holds \"" + line->text() +
                              "\", not \"" + sample.meant + "\"" + (why.isEmpty() ? QString() : ": " + why);
        }
    if (kind != Kind::Shut)
        HoldToTheKindsRule(box, key, kind, range, faults);
}

// The boxes of the window, each given its kind's sample by every road; a box the table
// does not know is a fault.
void TryEveryBox(QWidget* window, const QString& prefix, Mode mode, const QString& pressed, QStringList& faults, QStringList& checked)
{
    for (QWidget* box : TypedBoxes(window)) {
        QString key = prefix + "/" + box->objectName();
        // A box that takes another kind of value in a mode is named with the button that
        // made the mode (one window's 新增专项 and 新增权限), or with the mode.
        for (const QString& inMode : {key + "@" + pressed, key + "@" + ModeName(mode)})
            if (mode != Mode::Shown && KnownBoxes().contains(inMode)) {
                key = inMode;
                break;
            }
        const Kind kind = KnownBoxes().value(key, Kind::Shut);
        const NumberBox* range = RangeOf(key);
        if (!KnownBoxes().contains(key) || (kind == Kind::Number && !range)) {
            faults << "a box the sweep does not know: " + key;
            continue;
        }
        QLineEdit* line = LineBox(box);
        const QString had = line->text();
        TryTheRoads(box, key, kind, range, faults);
        line->setText(had);
        checked << key;
        Judged(key);
    }
}

// The grid cells that open a box for typing, by their window, grid and column heading.
const QHash<QString, Kind>& KnownCells()
{
    static const QHash<QString, Kind> cells = {
        {"增票开票项目设置/MSFlexGrid1/税控盘对应项目编号", Kind::DigitCode},
        {"增票开票项目设置/MSFlexGrid1/税率（%）", Kind::Number},
        {"增票开票项目设置/MSFlexGrid1/税控盘对应项目名称", Kind::Name},
        {"文件紧急程度及处理时限设置/MSFlexGrid1/处理时限(小时)", Kind::Number},
        {"frmKC供应商类别设置/MSFlexGrid1/代号", Kind::Code},
        {"frmKC供应商类别设置/MSFlexGrid1/类别", Kind::Name},
        {"frm合同审批会签路径/MSFlexGrid1/审批（会签）路径名称", Kind::Name},
        {"frm合同审批会签路径/MSFlexGrid1/相关说明", Kind::Name},
    };
    return cells;
}

// Every settings window shown, wherever it lives.
QList<QPointer<Form>> ShownForms()
{
    QList<QPointer<Form>> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<Form*> forms = top->findChildren<Form*>();
        if (auto* f = qobject_cast<Form*>(top))
            forms << f;
        for (Form* f : forms)
            if (f->isVisible() && f->objectName() != QLatin1String("MDIForm1"))
                out << f;
    }
    return out;
}

// Esc until the cell, panel, picker or window the cell opened is gone and the keys are
// back in window, which shows the boxes it showed before.
// (A window that stands on its own closes on an Esc that finds nothing else open.)
void BackFromTheCell(const QPointer<QWidget>& window, const QList<QPointer<Form>>& formsBefore, const QSet<QWidget*>& shownBefore)
{
    for (int turn = 0; turn < 12 && window; ++turn) {
        QApplication::processEvents();
        if (!window)
            return;
        if (QWidget* p = QApplication::activePopupWidget()) {
            p->close();
            continue;
        }
        QWidget* m = QApplication::activeModalWidget();
        if (m && m != window && !m->isAncestorOf(window)) {
            m->close();
            continue;
        }
        bool unloaded = false;
        for (const QPointer<Form>& f : ShownForms())
            if (f && f != window && !f->isAncestorOf(window) && !formsBefore.contains(f)) {
                f->Unload();
                unloaded = true;
            }
        if (unloaded)
            continue;
        bool open = false;
        for (QWidget* c : window->findChildren<QWidget*>())
            if (c->isVisible() && (c->focusPolicy() & Qt::TabFocus) && !shownBefore.contains(c)) {
                open = true;
                break;
            }
        if (!open)
            return;
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f && window->isAncestorOf(f) ? f : window.data(), Qt::Key_Escape);
    }
}

// Every column of every grid the window shows, opened by Enter on its first record: a cell
// that opens a box for typing reads every road as its column means; text in one piece that
// holds a character its keys refuse is refused whole, said once. A cell the table does not
// know is a fault.
void TryEveryCell(const QPointer<QWidget>& window, const QString& prefix, QStringList& faults, QStringList& checked)
{
    Quiet quiet;
    NoDialogs none(window);
    QList<QPointer<FlexGrid>> grids;
    for (FlexGrid* g : window->findChildren<FlexGrid*>())
        if (g->isVisible() && g->isEnabled() && g->Rows() > g->FixedRows() && !g->objectName().isEmpty())
            grids << g;
    const QList<QPointer<Form>> formsBefore = ShownForms();
    QSet<QWidget*> shownBefore;
    for (QWidget* c : window->findChildren<QWidget*>())
        if (c->isVisible())
            shownBefore << c;
    for (const QPointer<FlexGrid>& g : grids) {
        for (int col = g ? g->FixedCols() : 0; g && col < g->Cols(); ++col) {
            if (!window || !window->isVisible() || !g->isVisible() || g->Rows() <= g->FixedRows())
                break;
            if (g->isColumnHidden(col) || g->columnWidth(col) <= 2)
                continue;
            const QString header = g->FixedRows() > 0 ? g->TextMatrix(0, col).trimmed() : QString::number(col);
            g->setFocus(Qt::OtherFocusReason);
            if (QApplication::focusWidget() != g)
                break;
            g->setCurrentIndex(g->model()->index(g->FixedRows(), col));
            QTest::keyClick(g, Qt::Key_Return);
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            QWidget* f = QApplication::focusWidget();
            auto* line = qobject_cast<QLineEdit*>(f);
            if (line && window && !line->isReadOnly() && line->isEnabled() && window->isAncestorOf(line) && !shownBefore.contains(line) &&
                !qobject_cast<QComboBox*>(line->parentWidget())) {
                const QString key = prefix + "/" + g->objectName() + "/" + header;
                if (!KnownCells().contains(key)) {
                    faults << "a cell the sweep does not know: " + key;
                } else {
                    const Kind kind = KnownCells().value(key);
                    for (const Sample& sample : SamplesOf(kind))
                        for (Road road : AllRoads) {
                            const QString why = EnterInto(line, road, sample.typed, nullptr);
                            if (line->text() != sample.meant)
                                faults << key + " given \"" + sample.typed + "\" by " + RoadName(road) + " holds \"" +
                                              line->text() + "\", not \"" + sample.meant + "\"" +
                                              (why.isEmpty() ? QString() : ": " + why);
                        }
                    // A code takes no blank inside; digits and numbers no letter.
                    const QString breaking = kind == Kind::Code ? QStringLiteral("1　7") : QStringLiteral("1２x。5");
                    if (kind != Kind::Name)
                        for (Road road : AllRoads) {
                            if (road == Road::Keys)
                                continue;  // a refused key is dropped, as the window's keys always were
                            int told = 0;
                            EnterInto(line, road, breaking, &told);
                            if (!line->text().isEmpty())
                                faults << key + " took text in part by " + RoadName(road) + ": \"" + line->text() + "\"";
                            if (told != 1)
                                faults << key + QStringLiteral(" said the refusal %1 times by %2").arg(told).arg(RoadName(road));
                        }
                    checked << key;
                    Judged(key);
                }
            }
            BackFromTheCell(window, formsBefore, shownBefore);
        }
    }
}

// The window's boxes are named by the menu command in the menu's own window, by the
// window's name in a window it opens.
QString PrefixOf(const CrawlState& s)
{
    const QVector<CrawlState>& states = CrawlStates(s.command);
    return !states.isEmpty() && s.window == states.first().window ? s.command : s.window;
}

// Boxes and cells the sweep must reach in a menu window's states, so a crawl that stops
// short of them is seen.
const std::map<QString, QStringList>& MustReach()
{
    static const std::map<QString, QStringList> m = {
        {"押金项目设置", {"押金项目设置/Text2"}},
        {"收费方式设置", {"收费方式设置/Text1(1)"}},
        {"文件类型及名称设置", {"文件类型及名称设置/Text8"}},
        {"票据类型设置", {"票据类型设置/Text1", "票据类型设置/Text4"}},
        {"增票开票项目设置",
         {"增票开票项目设置/MSFlexGrid1/税控盘对应项目编号", "增票开票项目设置/MSFlexGrid1/税率（%）",
          "增票开票项目设置/MSFlexGrid1/税控盘对应项目名称"}},
        {"文件紧急程度及处理时限设置", {"文件紧急程度及处理时限设置/MSFlexGrid1/处理时限(小时)"}},
    };
    return m;
}

}  // namespace

// Every box and every code or number cell of every state of the window (its pages and
// panels, 新增, the windows its buttons and cells open) reads every road as meant.
static void EveryBoxAndCellReadsEveryRoadAsMeant(const QString& command)
{
    auto checked = std::make_shared<QStringList>();
    CrawlSweep sweep;
    sweep.name = QStringLiteral("ValuesAsMeant");
    sweep.applies = WhereItHas({QStringLiteral("typed"), QStringLiteral("cellBox")});
    sweep.skip = [](const CrawlState& s) {
        return s.mode == Mode::Shown || s.mode == Mode::New ? QString() : QStringLiteral("-");
    };
    sweep.body = [checked](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString>) {
        const QString prefix = PrefixOf(s);
        const Mode mode = s.mode;
        const QString pressed = s.steps.isEmpty() ? QString() : s.steps.last().name;
        k.check("every box and cell by every road", [checked, faults, prefix, mode, pressed] {
            QWidget* window = StateWindow();
            if (!window)
                return QStringLiteral("no window has the focus");
            TryEveryBox(window, prefix, mode, pressed, *faults, *checked);
            TryEveryCell(window, prefix, *faults, *checked);
            return QString();
        });
    };
    RunSweep(sweep, command);
    if (auto must = MustReach().find(command); must != MustReach().end())
        for (const QString& key : must->second)
            EXPECT_TRUE(checked->contains(key)) << key.toStdString() << " not reached: " << checked->join(", ").toStdString();
}
static const bool registeredEveryBoxAndCellReadsEveryRoadAsMeant =
    RegisterCrawlSweep("EveryBoxAndCellReadsEveryRoadAsMeant", EveryBoxAndCellReadsEveryRoadAsMeant);
