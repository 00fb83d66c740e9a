/*
 * Runs one employee archive's data statements, and catches each one's failures itself. None of
 * them throws to its caller. The history methods go through updateHistory. It rewrites the chosen
 * columns of a history table on every row whose 工号 is ArchiveEmployeeCode, so the caller must set
 * that global first. Reported shows a failure to the user. Silent drops it, and the query methods
 * then return nullopt.
 */
#include "organisation/cmdlYGDA.h"

#include "common/RecordStamp.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"

QString ArchiveEmployeeCode;

namespace {
// Failures show the error's description alone, information icon, default title.
void Reported(const std::function<void()>& body)
{
    try {
        body();
    } catch (const AppError& e) {
        // An AppError is shown only when ShouldTell allows it; otherwise it passes without a
        // message.
        if (ShouldTell(e))
            MsgBox(UserDescription(e), vb::vbInformation);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), vb::vbInformation);
    }
}

// Any std::exception gives false, with no message; exceptions of other types are not caught.
bool Silent(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

void cmdlYGDA::updateHistory(const QString& table, const QStringList& columns, const QStringList& values)
{
    Reported([&] {
        // Without an employee the statement would rewrite every row whose 工号 is empty.
        if (ArchiveEmployeeCode.trimmed().isEmpty())
            throw AppError(5, QStringLiteral("没有指定员工工号"));
        // For columns {A, B} this builds "Update T SET A = ?,B = ?,Updatedate = ? Where 工号 = ?".
        // Adding Updatedate last is what absorbs the trailing comma.
        QString sql = QStringLiteral("Update ") + table + QStringLiteral(" SET ");
        Db::Params params;
        for (int i = 0; i < columns.size(); ++i) {
            sql += columns[i] + QStringLiteral(" = ?,");
            // values is read by the same index, so it must hold at least as many entries as
            // columns.
            params << values[i];
        }
        sql += QStringLiteral("Updatedate = ? Where 工号 = ?");
        params << StampDate() << ArchiveEmployeeCode;
        Db::Exec(sql, params);
    });
}

// This sets the history columns on the employee's existing rows; it adds no row.
void cmdlYGDA::InsertGZJL(const QString& strTime, const QString& strName, const QString& strGZW, const QString& strGLZ,
                          const QString& strZMR)
{
    // The second argument is the company, the third the position.
    updateHistory(QStringLiteral("工作经历new"),
                  {QStringLiteral("工作时间"), QStringLiteral("职位描述"), QStringLiteral("公司名称"),
                   QStringLiteral("离职原因"), QStringLiteral("证明人")},
                  {strTime, strGZW, strName, strGLZ, strZMR});
}

void cmdlYGDA::DeleteGZJL()
{
    // "Deleting" blanks the five columns to empty strings; the rows remain.
    updateHistory(QStringLiteral("工作经历new"),
                  {QStringLiteral("工作时间"), QStringLiteral("职位描述"), QStringLiteral("公司名称"),
                   QStringLiteral("离职原因"), QStringLiteral("证明人")},
                  {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")});
}

void cmdlYGDA::InsertJYJL(const QString& strTime, const QString& strShoocl, const QString& strYZY, const QString& strYXL)
{
    updateHistory(QStringLiteral("教育经历new"),
                  {QStringLiteral("学习时间"), QStringLiteral("毕业学校"), QStringLiteral("专业"), QStringLiteral("学历")},
                  {strTime, strShoocl, strYZY, strYXL});
}

void cmdlYGDA::DeleteJYJL()
{
    updateHistory(QStringLiteral("教育经历new"),
                  {QStringLiteral("学习时间"), QStringLiteral("毕业学校"), QStringLiteral("专业"), QStringLiteral("学历")},
                  {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")});
}

void cmdlYGDA::InsertSHGX(const QString& strName, const QString& strGX, const QString& strZY, const QString& strPhone,
                          const QString& strWork, const QString& strAddress)
{
    // The values follow the column order, not the parameter order, so strPhone goes last, into
    // 联系电话.
    updateHistory(QStringLiteral("社会关系new"),
                  {QStringLiteral("姓名"), QStringLiteral("关系"), QStringLiteral("职业"), QStringLiteral("工作单位"),
                   QStringLiteral("家庭地址"), QStringLiteral("联系电话")},
                  {strName, strGX, strZY, strWork, strAddress, strPhone});
}

void cmdlYGDA::DeleteSHGX()
{
    updateHistory(QStringLiteral("社会关系new"),
                  {QStringLiteral("姓名"), QStringLiteral("关系"), QStringLiteral("职业"), QStringLiteral("工作单位"),
                   QStringLiteral("家庭地址"), QStringLiteral("联系电话")},
                  {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")});
}

void cmdlYGDA::InsertBJLBXX(const QString& strText, const QString& strIndexText)
{
    Silent([&] {
        // A failed insert is dropped silently.
        Db::Exec(QStringLiteral("InSERT InTO 编辑列表信息(NewAdd_Text,Index_Text) VALUES(?,?)"), {strText, strIndexText});
    });
}

void cmdlYGDA::UpdateBJLBXX(qint16 intID, const QString& strText, const QString& strIndexText)
{
    Reported([&] {
        // The ID is widened to int to bind it.
        Db::Exec(QStringLiteral("Update 编辑列表信息 SET NewAdd_Text = ?,Index_Text = ? Where ID = ?"),
                 {strText, strIndexText, int(intID)});
    });
}

void cmdlYGDA::DeleteBJLBXX(qint16 intID)
{
    Silent([&] { Db::Exec(QStringLiteral("DELETE From 编辑列表信息 Where ID = ?"), {int(intID)}); });
}

std::optional<QVector<Db::Row>> cmdlYGDA::GetGYDAInfo(qint16 intID)
{
    std::optional<QVector<Db::Row>> result;
    Silent([&] {
        // IDs of 0 or less select every employee, ordered so that "9" comes before "10".
        if (intID > 0)
            result = Db::Query(QStringLiteral("Select * From 员工档案 Where ID = ? order by len(工号),工号"), {int(intID)});
        else
            result = Db::Query(QStringLiteral("Select * From 员工档案 order by len(工号),工号"));
    });
    return result;
}

void cmdlYGDA::InsertYGZP(const QString& strGH, QIODevice* rm)
{
    Reported([&] {
        // A null or unreadable stream is refused with AppError 3001 before anything is deleted.
        if (!rm || !rm->isReadable())
            throw AppError(3001, QStringLiteral("参数类型不正确，或不在可以接受的范围之内，或与其他参数冲突。"));
        // Reads from the stream's current position, so the caller must rewind it to store the
        // whole photo.
        const QByteArray bytes = rm->readAll();
        // The old photo goes only when the new one is stored.
        Db::Transaction t;
        Db::Exec(QStringLiteral("DELETE From 员工照片 Where 工号 = ?"), {strGH});
        Db::Exec(QStringLiteral("Insert Into 员工照片 (工号, 照片) Values (?, ?)"), {strGH, bytes});
        t.commit();
    });
}

void cmdlYGDA::DeleteYGZP(const QString& strGH)
{
    Reported([&] { Db::Exec(QStringLiteral("DELETE From 员工照片 Where 工号 = ?"), {strGH}); });
}

std::optional<QVector<Db::Row>> cmdlYGDA::GetGYZPInfo(const QString& strGH)
{
    std::optional<QVector<Db::Row>> result;
    Silent([&] {
        // An empty staff number returns every photo row.
        if (!strGH.isEmpty())
            result = Db::Query(QStringLiteral("Select * From 员工照片 Where 工号 = ?"), {strGH});
        else
            result = Db::Query(QStringLiteral("Select * From 员工照片"));
    });
    return result;
}
