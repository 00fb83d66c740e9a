#include "app/MDIForm1.h"

#include "platform/widgets/MenuKeys.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/core/Settings.h"
#include "platform/program/Shell.h"
#include "shell/Banner.h"
#include "shell/CurrentUser.h"
#include "shell/ProgramEnd.h"
#include "shell/WindowHost.h"
#include "app/WindowTable.h"
#include "app/frmLogin.h"
#include "documents/frm紧急程度时间段设置.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

void InitPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
QPointer<MDIForm1>& slot()
{
    static QPointer<MDIForm1> p;
    return p;
}

// The program's executable name: its rows in GroupPrivilege carry it in Memo.
const QString kExeName = QStringLiteral("Quillon");
const QString kSuperUserCode = QStringLiteral("超级用户");
constexpr const char* kOpenedByCommand = "openedByCommand";

// The menu as designed. Level 1 entries followed by level 2 entries are drop-down menus;
// separators carry their names.
struct MenuLine {
    int level;
    const char* name;
    bool separator = false;
    bool hidden = false;
};
const MenuLine kMenu[] = {
    {1, "基础信息设置"},
    {2, "票据类型设置"},
    {2, "合同类型设置"},
    {2, "合同事务处理人设置"},
    {2, "文件类型及名称设置"},
    {2, "印章设置"},
    {2, "H7", true},
    {2, "会计科目类别设置"},
    {2, "会计科目设置"},
    {2, "收费项目设置"},
    {2, "收费方式设置"},
    {2, "收费年月性质对应科目设置"},
    {2, "增票开票项目设置"},
    {2, "H8", true},
    {2, "管理项目设置"},
    {2, "房屋性质设置"},
    {2, "H69", true, true},
    {2, "文件紧急程度及处理时限设置"},
    {2, "H201706", true},
    {2, "扫码支付接口设置"},
    {2, "电子发票接口设置"},
    {2, "H22", true},
    {2, "开票服务器及纳税人设置"},
    {2, "管理处对应税控钥匙设置"},
    {2, "H201905", true},
    {2, "供应商设置"},
    {2, "hb201912", true},
    {2, "押金项目设置"},
    {2, "授权处理项目设置"},
    {1, "流程设置"},
    {2, "报销审批路径设置"},
    {2, "签报流程设置"},
    {2, "奖金类审批流程设置"},
    {1, "系统权限设置"},
    {2, "组策略"},
    {2, "专项权限设置"},
    {2, "非本部门制单人设置"},
    {1, "其它模块"},
    {1, "退出系统"},
    {2, "退出"},
    {2, "注销"},
    {1, "关于"},
    {2, "关于软件"},
    {2, "联系我们"},
};

// Commands whose hourglass is the main window's own pointer rather than the screen-wide one.
bool usesMainWindowPointer(const QString& command) { return command == QStringLiteral("押金项目设置"); }

// Items a loss of rights never disables (besides the separators).
bool exemptFromRights(const QString& name)
{
    static const QStringList exempt = {QStringLiteral("注销"), QStringLiteral("关于"), QStringLiteral("关于软件"),
                                       QStringLiteral("联系我们"), QStringLiteral("退出"), QStringLiteral("退出系统"),
                                       QStringLiteral("其它模块")};
    return exempt.contains(name);
}

// The cached picture of MDI.BMP, read again when the file changes.
struct BackgroundFile {
    QString path;
    QDateTime modified;
    QImage image;
};
}  // namespace

MDIForm1* MDIForm1::instance()
{
    if (!slot())
        slot() = new MDIForm1;
    return slot();
}

bool MDIForm1::exists() { return !slot().isNull(); }

MDIForm1::MDIForm1()
{
    InitPictures();
    setObjectName(QStringLiteral("MDIForm1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Quillon"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/quillon.png")));

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Picture1 = new BannerStrip(QPixmap(QStringLiteral(":/pictures/banner.png")), true, client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    layout->addWidget(Picture1);
    area_ = new QMdiArea(client);
    area_->setObjectName(QStringLiteral("MDIClient"));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->viewport()->installEventFilter(this);
    layout->addWidget(area_, 1);
    setCentralWidget(client);
    SetMdiArea(area_);
    buildMenu();
    resize(1024, 720);
}

MDIForm1::~MDIForm1() { SetMdiArea(nullptr); }

void MDIForm1::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    QMenu* current = nullptr;
    const int n = int(std::size(kMenu));
    for (int i = 0; i < n; ++i) {
        const MenuLine& line = kMenu[i];
        const QString name = QString::fromUtf8(line.name);
        QAction* action = nullptr;
        if (line.level == 1) {
            const bool dropDown = i + 1 < n && kMenu[i + 1].level == 2;
            if (dropDown) {
                current = bar->addMenu(name);
                current->setObjectName(name);
                HomeAndEndInMenu(current);
                action = current->menuAction();
            } else {
                current = nullptr;
                action = bar->addAction(name);
                connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
            }
        } else if (line.separator) {
            // A named separator line; it carries no text, which styles would draw beside the line.
            action = current->addSeparator();
            action->setVisible(!line.hidden);
        } else {
            action = current->addAction(name);
            connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
        }
        action->setObjectName(name);
        items_.append(action);
    }
}

QAction* MDIForm1::MenuItem(const QString& name) const
{
    for (QAction* a : items_)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void MDIForm1::RunCommand(const QString& name)
{
    if (name == QStringLiteral("退出"))
        EndProgram();
    else if (name == QStringLiteral("注销"))
        Guard([this] { 注销_Click(); });
    else if (name == QStringLiteral("其它模块"))
        其它模块_Click();
    else if (name == QStringLiteral("联系我们"))
        Guard([this] { 联系我们_Click(); });
    else
        Guard([&] { openWindow(name); });
}

void MDIForm1::openWindow(const QString& command)
{
    const WindowBinding* binding = FindWindowBinding(command);
    if (!binding)
        return;  // its window is not in the program yet
    Form* opened = nullptr;
    if (usesMainWindowPointer(command)) {
        setCursor(Qt::WaitCursor);
        PaintNow(this);
        struct Restore {
            MDIForm1* w;
            // unsetCursor leaves a top-level window marked as having a cursor of its own.
            ~Restore()
            {
                w->unsetCursor();
                w->setAttribute(Qt::WA_SetCursor, false);
            }
        } restore{this};
        opened = binding->open();
    } else {
        // Whatever its designed pointer, a window may take more than a moment to open on a
        // large company: the pointer says so, and the menu is gone before the work starts.
        BusyPointer busy(this);
        opened = binding->open();
    }
    // The command a window was opened by decides whether it outlives a switch of user.
    if (opened)
        opened->setProperty(kOpenedByCommand, command);
}

bool MDIForm1::commandUsable(const QString& command) const
{
    QAction* item = MenuItem(command);
    if (!item)
        return true;
    if (!item->isEnabled())
        return false;
    // A command under a disabled level 1 menu cannot be reached.
    for (QObject* o : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o); menu && !menu->menuAction()->isEnabled())
            return false;
    return true;
}

void MDIForm1::closeWindowsWithoutRights()
{
    for (Form* f : OpenForms()) {
        const QString command = f->property(kOpenedByCommand).toString();
        if (command.isEmpty() || commandUsable(command))
            continue;
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
    }
}

void MDIForm1::Show紧急程度时间段设置()
{
    Guard([] {
        BusyPointer busy;
        OpenForm<frm紧急程度时间段设置>(Placement::Child);
    });
}

void MDIForm1::其它模块_Click() { MsgBox(QStringLiteral("对不起，您不属于多模块系统。"), vb::vbOKOnly); }

void MDIForm1::联系我们_Click()
{
    const QString address = GetSetting(QStringLiteral("Ortavo2011"), QStringLiteral("Quillon"),
                                       QStringLiteral("ContactAddress"), QStringLiteral("https://ortavo.example.com/contact"))
                                .trimmed();
    // Only a web page is opened: the setting never starts a program or opens a file.
    const QUrl url(address, QUrl::StrictMode);
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
    if (!web || !ShellOpen(url.toString()))
        MsgBox(QStringLiteral("无法打开联系我们网页：") + address, vb::vbInformation, QStringLiteral("提示"));
}

void MDIForm1::注销_Click()
{
    CloseChildWindows();
    QPointer<frmLogin> login = new frmLogin;
    login->Tag = QStringLiteral("切换");
    login->Label2->hide();
    login->List1->hide();
    login->txtPassword->clear();
    ShowModal(login);
    if (ProgramEnding())
        return;
    ApplyLoginRights();
}

void MDIForm1::权限设置(const QString& Memo)
{
    Guard(
        [&] {
            for (QAction* a : items_)
                if (!exemptFromRights(a->objectName()) && !a->isSeparator())
                    a->setEnabled(false);
            const QVector<Db::Row> rows = Db::Query(
                QStringLiteral("SELECT DISTINCT 岗位权限设置.id , 岗位权限设置.组代号, 岗位权限设置.岗位代号, "
                               "岗位权限设置.授权, GroupPrivilege.FormName, GroupPrivilege.Popedom") +
                    QStringLiteral(" FROM  岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID") +
                    QStringLiteral(" Where 授权 = 1 AND 岗位代号=?") + QStringLiteral(" AND Memo=?") +
                    QStringLiteral(" ORDER BY GroupPrivilege.Popedom"),
                {CurrentUser.PostCode, Memo});
            // Denials come first, so a grant of any group wins.
            QList<QPair<QString, bool>> rights;
            for (const Db::Row& row : rows) {
                if (Db::IsNull(row, QStringLiteral("Popedom")))
                    throw AppError(94, QStringLiteral("无效使用 Null"));
                rights.append({Db::Text(row, QStringLiteral("FormName")), row.value(QStringLiteral("Popedom")).toBool()});
            }
            for (const auto& [name, granted] : rights)
                if (QAction* a = MenuItem(name))
                    a->setEnabled(granted);
        },
        ErrorWording::NumberDescription, QStringLiteral("提示"));
}

void MDIForm1::ApplyLoginRights()
{
    if (CurrentUser.UserCode == kSuperUserCode) {
        for (QAction* a : items_)
            a->setEnabled(true);
        return;
    }
    权限设置(kExeName);
    // A window that stays open after the switch (a separate one) must not let the new
    // user do what the menu now refuses.
    closeWindowsWithoutRights();
}

void MDIForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (loaded_)
        return;
    loaded_ = true;
    // The login window that showed the main window is done.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* login = qobject_cast<Form*>(w); login && login->objectName() == frmLogin::ClassName())
            login->close();
    renewBackground();
}

void MDIForm1::closeEvent(QCloseEvent* e)
{
    if (ProgramEnding()) {
        e->accept();
        return;
    }
    if (MsgBox(QStringLiteral("确认要退出系统吗？"), vb::vbYesNo | vb::vbInformation) != vb::vbYes) {
        e->ignore();
        return;
    }
    e->accept();
    EndProgram();
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == area_->viewport() && e->type() == QEvent::Resize)
        renewBackground();
    return QMainWindow::eventFilter(watched, e);
}

void MDIForm1::renewBackground()
{
    // MDI.BMP beside the program, stretched over the client area; without it the plain workspace.
    static BackgroundFile file;
    const QString path = AppPath() + QStringLiteral("/MDI.BMP");
    const QFileInfo info(path);
    if (!info.exists()) {
        file = {};
    } else if (file.path != path || file.modified != info.lastModified()) {
        QImageReader reader(path);
        file = {path, info.lastModified(), reader.read()};
    }
    const QSize size = area_->viewport()->size();
    if (file.image.isNull() || size.isEmpty()) {
        area_->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    area_->setBackground(QBrush(QPixmap::fromImage(
        file.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
}
