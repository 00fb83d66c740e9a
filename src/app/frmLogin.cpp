/*
 * Implements the frameless login window. The user types a staff number and a password, and
 * `cmdOK_Click` connects to the database, accepts the built-in super-user from settings or checks
 * the password against the staff record, then loads the employee's active posts. A single post
 * logs in at once; several are shown in `List1`, and `List1_DblClick` or Enter chooses one.
 * `finishLogin` marks the login done, on a first login (empty `Tag`) applies rights and maximises
 * the main window, then closes this form. `Form_Load` can skip the form altogether when a
 * hand-over on the command line connects. `paintEvent` and `eventFilter` together draw the focus
 * frames around the edit boxes.
 */
#include "app/frmLogin.h"

#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/input/Input.h"
#include "platform/core/Errors.h"
#include "platform/input/FocusRing.h"
#include "platform/widgets/ListBox.h"
#include "platform/dialogs/Messages.h"
#include "platform/core/Settings.h"
#include "platform/widgets/Twips.h"
#include "shell/CommandLine.h"
#include "shell/Connection.h"
#include "app/MDIForm1.h"
#include "shell/ProgramEnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <cmath>

namespace {
// The `Tag` value that marks a switch of user from a running session.
const QString kSwitch = QStringLiteral("切换");

// A text column of a post row; Null cannot become text.
QString requiredText(const Db::Row& row, const QString& column)
{
    // Raises error 94 rather than returning empty text, so one post row with a Null in any
    // required column stops the whole post list from being built.
    if (Db::IsNull(row, column))
        throw AppError(94, QStringLiteral("无效使用 Null"));
    return row.value(column).toString();
}

// The `#name` selector keeps the rules on that one button. Normal, hover and pressed states each
// use their own picture, and the outline is removed because `ShowFocusRing` draws the focus
// instead.
QString pictureButtonStyle(const QString& name, const QString& picture)
{
    return QStringLiteral("QPushButton#%1 { border: none; border-image: url(:/pictures/%2.png); }"
                          "QPushButton#%1:hover { border-image: url(:/pictures/%2-hover.png); }"
                          "QPushButton#%1:pressed { border-image: url(:/pictures/%2-pressed.png); }"
                          "QPushButton#%1:focus { outline: none; }")
        .arg(name, picture);
}
}  // namespace

QString SuperUserName()
{
    // Read from the user settings, falling back to a built-in default when the value is absent;
    // `SuperUserPassword` below does the same.
    return GetSetting(QStringLiteral("Ortavo2011"), QStringLiteral("Quillon"), QStringLiteral("SuperUserName"),
                      QStringLiteral("qx"));
}

QString SuperUserPassword()
{
    return GetSetting(QStringLiteral("Ortavo2011"), QStringLiteral("Quillon"), QStringLiteral("SuperUserPassword"),
                      QStringLiteral("plumbarkotes7391"));
}

frmLogin::frmLogin()
{
    InitPictures();
    setObjectName(ClassName());
    setCaption(QStringLiteral("Ortavo系统"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/quillon.png")));
    // With no system frame there is no caption bar; the whole surface is the picture drawn in
    // `paintEvent`.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setFixedSize(twips::toPx(5115), twips::toPx(3420));

    auto* lblUser = new QLabel(QStringLiteral("用户名"), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    auto* lblPassword = new QLabel(QStringLiteral("密　码"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    for (QLabel* l : {lblUser, lblPassword})
        l->setStyleSheet(QStringLiteral("color: #2b3a4d;"));
    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // What an employee's staff number and password columns hold; the built-in super-user's
    // name and password (settings) always fit.
    LimitToColumn(TxtUser, QStringLiteral("员工档案"), QStringLiteral("工号"));
    LimitToColumn(txtPassword, QStringLiteral("员工档案"), QStringLiteral("帐号密码"));
    // The length limit is raised when the setting is longer than the column allows. For example, a
    // 6-character column and an 8-character super-user name give 8.
    TxtUser->setMaxLength(qMax(TxtUser->maxLength(), int(SuperUserName().size())));
    txtPassword->setMaxLength(qMax(txtPassword->maxLength(), int(SuperUserPassword().size())));
    for (QLineEdit* e : {TxtUser, txtPassword}) {
        e->setFrame(false);
        // The password shows as "*", not the style's dot.
        e->setStyleSheet(QStringLiteral("QLineEdit { background: white; padding-left: 3px; %1}")
                             .arg(e == txtPassword ? QStringLiteral("lineedit-password-character: 42; ") : QString()));
        // The filter handles focus changes (frame repaint, select-all, hiding the post list) and
        // Enter.
        e->installEventFilter(this);
    }
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAccessibleName(QStringLiteral("确定"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAccessibleName(QStringLiteral("取消"));
    cmdOK->setStyleSheet(pictureButtonStyle(QStringLiteral("cmdOK"), QStringLiteral("login-ok")));
    cmdCancel->setStyleSheet(pictureButtonStyle(QStringLiteral("cmdCancel"), QStringLiteral("login-cancel")));
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(true);  // Enter presses the button that has the focus
        b->setCursor(Qt::PointingHandCursor);
        // The picture draws no focus: the button with the keyboard focus shows a ring.
        ShowFocusRing(b);
    }
    Label2 = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: #e07000; background: #ecf3fa; font-weight: bold;"));
    // The prompt and the list stay hidden until a user with several posts presses OK.
    Label2->hide();
    List1 = new ListBox(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #9db3d0; background: white; } QListWidget:focus { border-color: #1b4a86; }"));
    List1->installEventFilter(this);
    List1->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    twips::place(Label1, 3600, 90, 1380, 300);
    twips::place(lblUser, 900, 1320, 900, 330);
    twips::place(TxtUser, 1800, 1320, 2400, 330);
    twips::place(lblPassword, 900, 1800, 900, 330);
    twips::place(txtPassword, 1800, 1800, 2400, 330);
    twips::place(cmdOK, 1500, 2520, 1005, 405);
    twips::place(cmdCancel, 2850, 2520, 1005, 405);
    // The post list takes the place of the password and the buttons; the user box stays
    // in sight, so going back to it withdraws the list.
    twips::place(Label2, 450, 1710, 4215, 360);
    twips::place(List1, 450, 2055, 4215, 1215);
    // The tab chain runs user, password, OK, Cancel; the post list is not part of it.
    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this,
            [this] { Guard([this] { cmdOK_Click(); }, ErrorWording::NumberSpaceText); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this] { Guard([this] { List1_DblClick(); }, ErrorWording::NumberSpaceText); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc presses Cancel, which ends the program.
    connect(esc, &QShortcut::activated, cmdCancel, &QPushButton::click);
}

bool frmLogin::ConnectDatabase(const QString& connection)
{
    // An empty argument means the connection string from settings. The string is stored in
    // `ConnectionString` before `OpenConnection` is called.
    ConnectionString = connection.isEmpty() ? ConnectionStringFromSettings() : connection;
    if (OpenConnection())
        return true;
    // Callers decide what a failure means: OK ends the program, while a hand-over falls back to
    // showing the form.
    MsgBox(QStringLiteral("数据库连接失败!"), vb::vbInformation, QStringLiteral("连接提示"));
    return false;
}

void frmLogin::Form_Load()
{
    // A switch of user never takes the hand-over again.
    const QString cmd = Tag == kSwitch ? QString() : Command();
    if (!cmd.isEmpty()) {
        QString reason;
        if (auto handOver = ParseHandOver(cmd, &reason)) {
            CurrentUser.setFields(handOver->fields);
            if (ConnectDatabase(handOver->connection)) {
                finishLogin();
                return;
            }
        } else {
            MsgBox(reason, vb::vbInformation, QStringLiteral("提示"));
        }
    }
    // For example, "V2.1版" for major 2 and minor 1.
    Label1->setText(QStringLiteral("V%1.%2版").arg(QUILLON_VERSION_MAJOR).arg(QUILLON_VERSION_MINOR));
    showCentred();
}

void frmLogin::Form_Unload()
{
    // Closed without a login (Alt+F4): the same as Cancel.
    if (!loggedIn_ && !ProgramEnding())
        EndProgram();
}

void frmLogin::showCentred()
{
    // Centres on the primary screen's available area; with no screen the position is kept.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    if (!isVisible())
        show();
    TxtUser->setFocus();
}

void frmLogin::cmdOK_Click()
{
    if (TxtUser->text().isEmpty()) {
        MsgBox(QStringLiteral("用户名不能为空!"), vb::vbInformation);
        return;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("密码不能为空!"), vb::vbInformation);
        return;
    }
    // Reset so that fields from an earlier login (such as before a switch) never carry into this
    // one.
    CurrentUser = CurrentUserInfo();
    // A failed connection at this point ends the program rather than letting the user try again.
    if (!ConnectDatabase(QString())) {
        EndProgram();
        return;
    }
    const QString password = txtPassword->text();
    // The built-in name is matched as typed; a staff number as SQL Server compares it,
    // without its trailing blanks.
    if (password == SuperUserPassword() && TxtUser->text() == SuperUserName()) {
        CurrentUser.UserCode = QStringLiteral("超级用户");
        finishLogin();
        return;
    }
    // The staff number is converted by `HalfWidth` and `AsCompared` before it is used as the query
    // parameter and as each post's `UserCode`.
    const QString user = AsCompared(HalfWidth(TxtUser->text()));
    // The password is compared here, character for character: SQL Server's collation would
    // take "ABC" for "abc" (and ignore width and trailing blanks).
    bool passwordMatches = false;
    // Any matching row is enough, and a Null stored password never matches. Only the typed
    // password is trimmed here, so typing "abc " matches a stored "abc".
    for (const Db::Row& r : Db::Query(QStringLiteral("Select 帐号密码 From 员工档案 Where 工号 =?"), {user}))
        if (!Db::IsNull(r, QStringLiteral("帐号密码")) && Db::Text(r, QStringLiteral("帐号密码")) == password.trimmed())
            passwordMatches = true;
    if (!passwordMatches) {
        MsgBox(QStringLiteral("用户名或密码不正确,请重新输入!"), vb::vbInformation);
        return;
    }
    // Only current posts are returned: the employee has no leaving date and the post assignment
    // has no end date. The inner joins also drop any post whose department, category or post
    // record is missing.
    const QVector<Db::Row> rows = Db::Query(
        QStringLiteral("Select 员工档案.姓名,职能部门类别.部门类别代号,职能部门类别.部门类别名称,岗位类别.岗位类别编号,岗位类别名称,") +
            QStringLiteral(" 职能部门new.职能部门编号 , 职能部门new.职能部门名称, 岗位信息new.岗位代号, 岗位信息new.岗位名称,") +
            QStringLiteral(" 岗位员工new.主要岗位 From 岗位员工new") +
            QStringLiteral(" Inner joIn 岗位信息new on 岗位员工new.岗位代号 = 岗位信息new.岗位代号") +
            QStringLiteral(" Inner joIn 职能部门new on 岗位信息new.职能部门代号 = 职能部门new.职能部门编号") +
            QStringLiteral(" Inner joIn 岗位类别 on 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号") +
            QStringLiteral(" Inner joIn 职能部门类别 on 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号") +
            QStringLiteral(" Inner joIn 员工档案 on 岗位员工new.员工代号 = 员工档案.工号") +
            QStringLiteral(" Where 岗位员工new.员工代号=? and 员工档案.离职日期 is null AND (岗位员工new.离岗日期 IS NULL)"),
        {user});
    // The form stays as it is, so the user can try another name.
    if (rows.isEmpty()) {
        MsgBox(QStringLiteral("对不起，您没有岗位，请选择系统管理员"), vb::vbOKOnly);
        return;
    }
    List1->clear();
    // The list and `PostList` are rebuilt in the same order, so list row i always describes
    // `PostList[i]`.
    PostList.clear();
    for (const Db::Row& row : rows) {
        PostChoice p;
        p.UserCode = user;
        p.UserName = requiredText(row, QStringLiteral("姓名"));
        p.DeptCode = requiredText(row, QStringLiteral("职能部门编号"));
        p.DeptName = requiredText(row, QStringLiteral("职能部门名称"));
        p.PostCode = requiredText(row, QStringLiteral("岗位代号"));
        p.PostName = requiredText(row, QStringLiteral("岗位名称"));
        p.DeptCategoryCode = requiredText(row, QStringLiteral("部门类别代号"));
        p.DeptCategoryName = requiredText(row, QStringLiteral("部门类别名称"));
        p.PostCategoryCode = requiredText(row, QStringLiteral("岗位类别编号"));
        p.PostCategoryName = requiredText(row, QStringLiteral("岗位类别名称"));
        // The flag picks the suffix, for example "财务部 出纳(主要)" for a main post and "(兼职)" for a
        // part-time one.
        const bool main = row.value(QStringLiteral("主要岗位")).toBool();
        List1->addItem(p.DeptName + QLatin1Char(' ') + p.PostName + QLatin1Char('(') +
                       (main ? QStringLiteral("主要") : QStringLiteral("兼职")) + QLatin1Char(')'));
        PostList.push_back(p);
    }
    // With one post the choice is made without showing the list.
    if (List1->count() == 1) {
        List1->setCurrentRow(0);
        List1_DblClick();
        return;
    }
    // The first post shows highlighted: it is the one the next Enter logs in with.
    List1->setCurrentRow(0);
    Label2->show();
    List1->show();
    // The list lies over the password box and the buttons, so it is raised above them.
    Label2->raise();
    List1->raise();
    List1->setFocus();
    // Repaints so that `paintEvent` drops the password box's frame, now hidden under the list.
    update();
}

void frmLogin::List1_DblClick()
{
    const int index = List1->currentRow();
    // Nothing happens when no row is selected.
    if (index < 0 || index >= int(PostList.size()))
        return;
    // Each post field is trimmed of surrounding blanks before it becomes the current user.
    const QStringList fields = PostList[size_t(index)].fields();
    QStringList trimmed;
    for (const QString& f : fields)
        trimmed << f.trimmed();
    CurrentUser.setFields(trimmed);
    finishLogin();
}

void frmLogin::cmdCancel_Click() { EndProgram(); }

void frmLogin::finishLogin()
{
    // Set before `close()`, which reaches `Form_Unload`; otherwise the close would end the
    // program.
    loggedIn_ = true;
    // Only with an empty `Tag`; with any other `Tag`, such as the switch, the main window is not
    // touched here.
    if (Tag.isEmpty()) {
        MDIForm1* main = MDIForm1::instance();
        main->ApplyLoginRights();
        // Fill the screen even where no window manager maximises the window.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            main->setGeometry(screen->availableGeometry());
        main->showMaximized();
        main->raise();
        main->activateWindow();
    }
    close();
}

bool frmLogin::eventFilter(QObject* watched, QEvent* e)
{
    // `paintEvent` draws the box frames, so every focus change repaints the form.
    if (e->type() == QEvent::FocusOut && (watched == TxtUser || watched == txtPassword)) {
        update();  // its frame no longer shows the focus
    } else if (e->type() == QEvent::FocusIn && (watched == TxtUser || watched == txtPassword)) {
        update();  // its frame shows the focus
        auto* box = static_cast<QLineEdit*>(watched);
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        // Returning to the user box withdraws the post list, so the password box and the buttons
        // are usable again.
        if (watched == TxtUser) {
            Label2->hide();
            List1->hide();
            update();
        }
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter is consumed (returning true) in these three places: it picks the current post,
        // logs in, or moves from the user box to the password box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == List1) {
                Guard([this] { List1_DblClick(); }, ErrorWording::NumberSpaceText);
                return true;
            }
            // Enter after the password logs in; after the user name it moves on.
            if (watched == txtPassword) {
                Guard([this] { cmdOK_Click(); }, ErrorWording::NumberSpaceText);
                return true;
            }
            if (watched == TxtUser) {
                focusNextChild();
                return true;
            }
        }
    }
    // Every other event goes on to `Form`'s handling.
    return Form::eventFilter(watched, e);
}

void frmLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background picture is drawn at its own size at the top-left corner on each paint.
    p.drawPixmap(0, 0, QPixmap(QStringLiteral(":/pictures/login.png")));
    // The borderless boxes sit on a thin frame so they read as fields; the box with the
    // focus on a strong one, not only by its caret. The frame is laid in whole screen
    // pixels around the pixels the box covers, so no scaling lets the box paint over it.
    const qreal s = devicePixelRatioF();
    // Scaling by 1/s makes the painter work in device pixels. For example, with s = 1.5, a box
    // spanning 10 to 109 covers pixels 15 to 164; `line` is 2, so a focused box (t = 4) gets a
    // fill from 11 to 168. The child box paints over the inside of that fill, leaving only the
    // frame visible.
    p.scale(1 / s, 1 / s);
    const int line = qMax(1, qRound(s));
    for (QLineEdit* e : {TxtUser, txtPassword})
        if (e->isVisible() && (e == TxtUser || !List1->isVisible())) {
            const QRect g = e->geometry();
            const QRect covered(QPoint(int(std::floor(g.left() * s)), int(std::floor(g.top() * s))),
                                QPoint(int(std::ceil((g.right() + 1) * s)) - 1, int(std::ceil((g.bottom() + 1) * s)) - 1));
            const int t = e->hasFocus() ? 2 * line : line;
            p.fillRect(covered.adjusted(-t, -t, t, t), e->hasFocus() ? QColor(0x1b, 0x4a, 0x86) : QColor(0x9d, 0xb3, 0xd0));
        }
}
