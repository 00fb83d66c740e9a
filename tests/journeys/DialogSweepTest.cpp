// Every file and font dialog a window opens, closed by Esc (nothing chosen) and by Enter (a
// choice): the keys are back on the control that opened it, in its window, the active
// one, even when the window manager activated the window behind as the dialog went away
// (the scripted dialog does that). The places come from the sources: a dialog opened
// anywhere and not reached here fails the sweep. Kept by hand, not over the crawl: the
// crawl finds windows and panels, and a file or font dialog is neither (the platform's
// own, answered by the handler while the crawl presses), so no state of the crawl is in
// one; the sources are what tell where dialogs open.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/Form.h"
#include "TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

class DialogSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
    void TearDown() override
    {
        SetFileDialogHandler({});
        SetFontDialogHandler({});
        DemoTest::TearDown();
    }
};

// What the window manager may do while a dialog is up: give the activation to the main
// window, behind the window that opened the dialog.
void ActivateTheWindowBehind()
{
    if (MDIForm1::exists()) {
        MDIForm1::instance()->activateWindow();
        QApplication::processEvents();
    }
}

struct Opener {
    const char* name;
    const char* command;
    // The keys to the control that opens the dialog (its objectName).
    std::function<void(Keyboard&)> toOpener;
    const char* opener;
};

void ToDocumentName(Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("MSFlexGrid2").press(Qt::Key_Down); }

std::function<void(Keyboard&)> ToTemplateWindow()
{
    return [](Keyboard& k) {
        ToDocumentName(k);
        k.tabTo("Command13").press(Qt::Key_Space).waitFor("the template window", [] {
            Form* f = WindowOf(QApplication::focusWidget());
            return f && f->objectName() == QStringLiteral("frmXZ文件模板设置");
        });
    };
}

const QVector<Opener> kOpeners = {
    {"输出至Excel …", "管理项目设置",
     [](Keyboard& k) {
         k.tabTo("Command3D8").press(Qt::Key_Space).waitFor("the export window", [] {
             QWidget* f = QApplication::focusWidget();
             return f && f->window()->objectName() == QLatin1String("frmToExcel");
         });
     },
     "Command1"},
    {"印章设置 picture", "印章设置", [](Keyboard& k) { k.tabTo("Command5").press(Qt::Key_Space); }, "Picture2"},
    {"文件类型及名称设置 attachment file", "文件类型及名称设置",
     [](Keyboard& k) {
         ToDocumentName(k);
         k.tabTo("Command11").press(Qt::Key_Space);
     },
     "cmdBrowser"},
    {"文件模板设置 import", "文件类型及名称设置", ToTemplateWindow(), "Command2"},
    {"文件模板设置 font", "文件类型及名称设置", ToTemplateWindow(), "Command9"},
};

void PrintTo(const Opener& o, std::ostream* os) { *os << o.name; }

// A picture, a workbook or any file: what Enter takes in the dialog.
QString AFile()
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chosen.bmp"));
    if (!QFile::exists(file)) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(file);
    }
    return file;
}

// The calls that open a dialog, as "file:first line-last line" under src/.
struct DialogSite {
    QString file;
    int first = 0;
    int last = 0;
};

QVector<DialogSite> DialogSites()
{
    QVector<DialogSite> sites;
    const QDir src(QStringLiteral(QUILLON_SOURCE_DIR "/src"));
    static const QRegularExpression call(QStringLiteral("\\b(AskFileName|AskFont)\\s*\\("));
    QDirIterator it(src.path(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = src.relativeFilePath(path);
        if (file.startsWith(QLatin1String("platform/")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            if (call.match(lines[i]).hasMatch() && !lines[i].trimmed().startsWith(QLatin1String("//"))) {
                int end = i;
                while (end < lines.size() && !lines[end].contains(QLatin1Char(';')))
                    ++end;
                sites.append({file, i + 1, end + 1});
            }
    }
    return sites;
}

enum class Close { Esc, Enter };

class Dialogs : public DialogSweep, public ::testing::WithParamInterface<std::tuple<Opener, Close>> {};

}  // namespace

TEST_P(Dialogs, GiveTheKeysBackToTheirOpener)
{
    const auto& [o, close] = GetParam();
    const bool chosen = close == Close::Enter;
    auto asked = std::make_shared<int>(0);
    SetFileDialogHandler([asked, chosen](const FileDialogRequest&) {
        ++*asked;
        ActivateTheWindowBehind();
        return chosen ? AFile() : QString();
    });
    SetFontDialogHandler([asked, chosen](const FontChoice& start) {
        ++*asked;
        ActivateTheWindowBehind();
        FontChoice f = start;
        if (chosen) {
            f.bold = !f.bold;
            f.size = 14;
        }
        return f;
    });
    auto window = std::make_shared<QPointer<QWidget>>();
    Keyboard k;
    OpenByMenu(k, QString::fromUtf8(o.command));
    o.toOpener(k);
    k.tabTo(o.opener).check("the opener's window", [window] {
        *window = QApplication::focusWidget()->window();
        return QString();
    });
    k.press(Qt::Key_Space)
        .check("the dialog was asked for", [asked] { return *asked == 1 ? QString() : QStringLiteral("no dialog"); })
        .expectFocus(o.opener)
        .check("in the active window", [window] {
            QWidget* f = QApplication::focusWidget();
            if (!*window || !f || f->window() != *window)
                return QStringLiteral("the focus is in another window");
            return QApplication::activeWindow() == *window ? QString() : QStringLiteral("the opener's window is not active");
        });
    CloseModalWindows(k);
    EXPECT_TRUE(k.run()) << k.failure().toStdString() << "; messages: " << k.messageTexts().join(" / ").toStdString();
    CloseEveryWindow();
}

INSTANTIATE_TEST_SUITE_P(EveryDialogOpener, Dialogs,
                         ::testing::Combine(::testing::ValuesIn(kOpeners), ::testing::Values(Close::Esc, Close::Enter)),
                         [](const ::testing::TestParamInfo<std::tuple<Opener, Close>>& info) {
                             return "D" + std::to_string(info.index / 2) + (std::get<1>(info.param) == Close::Esc ? "_Esc" : "_Enter");
                         });

// The openers above are every dialog the sources open: each is reached by one of them.
TEST_F(DialogSweep, EveryDialogOfTheSourcesIsSwept)
{
    SetFileDialogHandler([](const FileDialogRequest&) { return QString(); });
    SetFontDialogHandler([](const FontChoice& start) { return start; });
    for (const Opener& o : kOpeners) {
        SCOPED_TRACE(o.name);
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(o.command));
        o.toOpener(k);
        k.tabTo(o.opener).press(Qt::Key_Space);
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
    const QStringList reached = DialogsReached();
    const QVector<DialogSite> sites = DialogSites();
    EXPECT_GE(sites.size(), 4);
    for (const DialogSite& s : sites) {
        bool hit = false;
        for (const QString& place : reached) {
            const qsizetype colon = place.lastIndexOf(QLatin1Char(':'));
            const int line = place.mid(colon + 1).toInt();
            hit = hit || (place.left(colon) == s.file && line >= s.first && line <= s.last);
        }
        EXPECT_TRUE(hit) << "a dialog no opener above reaches: " << s.file.toStdString() << ":" << s.first;
    }
}
