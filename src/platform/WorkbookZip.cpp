// The zip container: parts read by name, and the file written whole beside its place, then renamed.
#include "platform/WorkbookInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace xlsx {

// Flushes a written file (or a folder's entries) to the disk; the system's reason when
// that fails, empty when it worked.
QString syncToDisk(const QString& path, bool folder)
{
#ifdef Q_OS_WIN
    // On Windows a folder is not synced: the empty result reports success, so the folder sync
    // after the rename does nothing there.
    if (folder)
        return QString();
    QFile f(path);
    // A failure either to open or to commit returns QFile's error text.
    if (!f.open(QIODevice::ReadWrite) || _commit(f.handle()) != 0)
        return f.errorString();
    return QString();
#else
    // O_DIRECTORY lets the same call flush a folder's entries, which matters after a rename;
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const int rc = ::fsync(fd);
    // errno is saved before close, which may overwrite it, so the message describes the fsync
    // result.
    const int err = errno;
    ::close(fd);
    return rc == 0 ? QString() : QString::fromLocal8Bit(std::strerror(err));
#endif
}

// Reads one whole entry by index into a string sized from the entry's stat; name only labels the
// failure message.
std::string readEntry(zip_t* zip, zip_uint64_t index, const std::string& name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known first because the buffer is allocated once, at exactly that size.
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    zip_file_t* f = zip_fopen_index(zip, index, 0);
    if (!f)
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    std::string data(size_t(st.size), '\0');
    zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // A short read fails just as an error does, so a truncated entry never comes back padded with
    // the zero bytes the buffer was filled with.
    if (got < 0 || zip_uint64_t(got) != st.size)
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    return data;
}

}  // namespace xlsx

// Names match without regard to case, e.g. "xl/Styles.xml" finds "xl/styles.xml", and an entry
// queued for removal no longer counts.
bool Workbook::Impl::hasPart(const std::string& name) const
{
    const std::string l = lower(name);
    for (const auto& e : entryOrder)
        if (lower(e) == l && !removed.count(e))
            return true;
    return false;
}

std::optional<std::string> Workbook::Impl::readPart(const std::string& name)
{
    // In-memory parts come before the source zip, so a part added or replaced in memory hides the
    // stored one.
    if (auto it = memParts.find(name); it != memParts.end())
        return it->second;
    if (!source.zip)
        return std::nullopt;
    // The exact name is tried first; only on a miss is every entry compared in lower case, the
    // same match hasPart uses.
    auto it = entryIndex.find(name);
    if (it == entryIndex.end()) {
        const std::string l = lower(name);
        for (const auto& [n, i] : entryIndex)
            if (lower(n) == l)
                return readEntry(source.zip, i, n);
        return std::nullopt;
    }
    return readEntry(source.zip, it->second, name);
}

// As readPart, but a missing part is an error rather than an empty result.
std::string Workbook::Impl::needPart(const std::string& name)
{
    auto text = readPart(name);
    if (!text)
        fail(QStringLiteral("工作簿缺少部件 %1").arg(QString::fromStdString(name)));
    return std::move(*text);
}

void Workbook::save(const QString& path)
{
    Impl& d = *this->d;
    const QFileInfo target(path);
    if (path.isEmpty() || target.fileName().isEmpty())
        fail(QStringLiteral("文件名为空"));
    if (target.isDir())
        fail(QStringLiteral("%1 是文件夹").arg(path));
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        fail(QStringLiteral("文件夹 %1 不存在").arg(folder));

    // Parts that change: rewritten text by name.
    std::map<std::string, std::string> changed;
    // Only sheets that were loaded and modified are reserialized; every other sheet is copied from
    // the source further down.
    for (auto& ref : d.sheets)
        if (ref.ws && ref.ws->d->dirty) {
            if (ref.ws->d->hadFormulas)
                d.dropCalcChain();
            changed[ref.part] = ref.ws->d->serialize();
        }
    if (d.styles && d.styles->dirty())
        changed[d.stylesPart] = d.styles->serialize();
    if (d.workbookDirty)
        changed[d.workbookPart] = docText(d.workbook);
    if (d.relsDirty)
        changed[d.workbookRelsPart] = docText(d.workbookRels);
    if (d.contentTypesDirty)
        changed["[Content_Types].xml"] = docText(d.contentTypes);

    // The temporary file sits in the target's own folder so the final rename stays within one file
    // system; XXXXXX becomes a unique suffix, e.g. ".~Book.xlsx.a1B2c3".
    QTemporaryFile tmp(folder + QStringLiteral("/.~") + target.fileName()
                       + QStringLiteral(".XXXXXX"));
    // Auto-remove is off because the file must outlive tmp: it is closed here and rebuilt by the
    // zip library under the same name.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        fail(QStringLiteral("无法在文件夹 %1 中写文件").arg(folder));
    const QString tmpPath = tmp.fileName();
    tmp.close();
    // Cleanup deletes the temporary file on every way out of save until keep is set after the
    // rename, so the renamed file is left alone.
    struct Cleanup {
        QString path;
        bool keep = false;
        ~Cleanup()
        {
            if (!keep)
                QFile::remove(path);
        }
    } cleanup{tmpPath};

    int err = 0;
    // ZIP_TRUNCATE makes the library treat the empty temporary file as a new archive.
    zip_t* out = zip_open(QFile::encodeName(tmpPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!out)
        fail(QStringLiteral("无法写文件 %1").arg(path));
    // The half-built archive is discarded before failing, so nothing further is written to the
    // temporary file.
    auto abort = [&](const QString& why) {
        zip_discard(out);
        fail(why);
    };
    // Entries are written in entryOrder, so the source's order is kept; removed entries are
    // skipped.
    for (const std::string& name : d.entryOrder) {
        if (d.removed.count(name))
            continue;
        zip_source_t* src = nullptr;
        bool compress = true;
        // Precedence runs rewritten text, then in-memory parts, then the raw source entry; the
        // buffers are not freed by the library (freep 0) and must stay alive until zip_close,
        // which is why changed lives for the whole function.
        if (auto it = changed.find(name); it != changed.end()) {
            src = zip_source_buffer(out, it->second.data(), it->second.size(), 0);
        } else if (auto m = d.memParts.find(name); m != d.memParts.end()) {
            src = zip_source_buffer(out, m->second.data(), m->second.size(), 0);
        } else if (auto e = d.entryIndex.find(name); e != d.entryIndex.end() && d.source.zip) {
            // An unchanged entry is copied as it is stored, already compressed, so no compression
            // is requested for it.
            src = zip_source_zip(out, d.source.zip, e->second, 0, 0, -1);
            compress = false;
        }
        if (!src)
            abort(QStringLiteral("无法写入工作簿部件 %1").arg(QString::fromStdString(name)));
        zip_int64_t idx = zip_file_add(out, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // When the add fails the source still belongs to the caller and has to be freed here.
            zip_source_free(src);
            abort(QStringLiteral("无法写入工作簿部件 %1").arg(QString::fromStdString(name)));
        }
        if (compress)
            zip_set_file_compression(out, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
    }
    // zip_close does the actual writing; on failure the archive stays open, so its error text is
    // read before zip_discard frees it.
    if (zip_close(out) != 0) {
        QString why = QString::fromUtf8(zip_strerror(out));
        zip_discard(out);
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, why));
    }

    // The new file takes the existing file's permissions, or owner read/write plus read for group
    // and others when the target is new.
    QFile::setPermissions(tmpPath,
                          target.exists() ? QFile::permissions(path)
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // On disk before it takes the file's name, or a power cut could leave the name on an
    // empty file; then the rename itself.
    if (const QString why = syncToDisk(tmpPath, false); !why.isEmpty())
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, why));
    // The error_code overload reports failure instead of throwing; the rename replaces an existing
    // target in one step.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmpPath).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec)
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, QString::fromStdString(ec.message())));
    cleanup.keep = true;
    syncToDisk(folder, true);  // the file is in place already: a folder that cannot be synced changes nothing
}

}  // namespace platform
