// The zip container: parts read by name, and the file written whole beside its place, then renamed.
#include "platform/workbook/WorkbookInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cctype>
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
    // On Windows, folders are not flushed. The empty result counts as success.
    if (folder)
        return QString();
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || _commit(f.handle()) != 0)
        return f.errorString();
    return QString();
#else
    // With O_DIRECTORY, the open fails when a folder was asked for but the path is not one. A
    // read-only descriptor is enough for fsync.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const int rc = ::fsync(fd);
    // errno is saved before close, because close could overwrite it.
    const int err = errno;
    ::close(fd);
    return rc == 0 ? QString() : QString::fromLocal8Bit(std::strerror(err));
#endif
}

// Stats the entry for its uncompressed size, allocates exactly that many bytes and reads the entry
// with one zip_fread. A failed stat, a missing size, a failed open or a short read all go to fail,
// with the part's name in the message.
std::string readEntry(zip_t* zip, zip_uint64_t index, const std::string& name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    zip_file_t* f = zip_fopen_index(zip, index, 0);
    if (!f)
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    std::string data(size_t(st.size), '\0');
    zip_int64_t got = zip_fread(f, data.data(), st.size);
    // The entry is closed before the size check, so the fail path leaves no entry open.
    zip_fclose(f);
    if (got < 0 || zip_uint64_t(got) != st.size)
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    return data;
}

namespace {
bool isNameChar(char c)
{
    // These are the characters of an XML name, with ':' included so prefixed names such as
    // "x:sheetView" count as one name.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// The '<' that opens the tag whose name ends just before at ("<x:sheetView", "</sheetViews").
size_t tagStart(const std::string& text, size_t at)
{
    // Walks back over the name and an optional '/' to the '<'. For example, in
    // "<a></x:sheetViews>" with at on the 's' (7), the walk passes ':' and 'x' to 5, then '/' to
    // 4, and returns 3, the '<'.
    while (at > 0 && isNameChar(text[at - 1]))
        --at;
    if (at > 0 && text[at - 1] == '/')
        --at;
    return at > 0 && text[at - 1] == '<' ? at - 1 : std::string::npos;
}

// Where the sheet views end (just after them), or where the cell data begins; npos when
// the text read so far reaches neither.
size_t headEnd(const std::string& text)
{
    // data is npos when "sheetData" has not been read yet. In that case the loop accepts every
    // "sheetViews" it finds.
    const size_t data = text.find("sheetData");
    for (size_t at = text.find("sheetViews"); at != std::string::npos && at < data;
         at = text.find("sheetViews", at + 1)) {
        const size_t open = tagStart(text, at);
        const size_t close = text.find('>', at);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        // Only a closing "</sheetViews>" or a self-closing "<sheetViews/>" ends the views. The
        // opening tag does not, so the search goes on past it.
        if (text[open + 1] == '/' || text[close - 1] == '/')
            return close + 1;
    }
    return data;
}
}  // namespace

// Reads the entry in 16 KiB pieces and runs headEnd over everything read so far after each piece.
// It stops at the first end found and returns the text cut there, or the whole entry when no end
// turns up. The rest of the entry is never read.
std::string readSheetHead(zip_t* zip, zip_uint64_t index, const std::string& name)
{
    zip_file_t* f = zip_fopen_index(zip, index, 0);
    if (!f)
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    std::string text;
    char buffer[16384];
    for (;;) {
        const zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
        if (got < 0) {
            zip_fclose(f);
            fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
        }
        if (got == 0)
            break;
        // A marker may straddle two reads: look again from a little before the new text.
        const size_t from = text.size() > 16 ? text.size() - 16 : 0;
        text.append(buffer, size_t(got));
        const size_t end = headEnd(text);
        if (end != std::string::npos && end >= from) {
            // The text past the end is dropped. entryWithHead later skips a given number of source
            // bytes before sending the rest of the entry.
            text.resize(end);
            break;
        }
    }
    zip_fclose(f);
    return text;
}

// Within the head, for each "sheetView" start tag (not "sheetViews" and not a closing tag),
// removes the tabSelected attribute together with its quoted value and the whitespace before it.
// It returns whether anything was removed. For example, <sheetView tabSelected="1"
// workbookViewId="0"> becomes <sheetView workbookViewId="0">.
bool dropTabSelected(std::string& text)
{
    bool changed = false;
    // When the head holds neither marker, end is npos and the whole text is searched.
    const size_t end = headEnd(text);
    for (size_t at = text.find("sheetView"); at != std::string::npos && at < end;
         at = text.find("sheetView", at + 1)) {
        // "sheetView" is 9 characters long. A name character right after it, such as the 's' of
        // "sheetViews", means a different name, so that match is skipped.
        const char next = at + 9 < text.size() ? text[at + 9] : '\0';
        const size_t open = tagStart(text, at);
        if (open == std::string::npos || text[open + 1] == '/' || isNameChar(next))
            continue;
        const size_t close = text.find('>', at);
        size_t attr = text.find("tabSelected", at);
        if (close == std::string::npos || attr == std::string::npos || attr > close)
            continue;
        size_t value = text.find_first_of("\"'", attr);
        if (value == std::string::npos || value > close)
            continue;
        // The value ends at the next quote of the same kind that opened it, so single and double
        // quotes both work.
        const size_t valueEnd = text.find(text[value], value + 1);
        if (valueEnd == std::string::npos || valueEnd > close)
            continue;
        size_t from = attr;
        // Stepping back over the whitespace removes " tabSelected=\"1\"" as one piece, so no
        // double space is left.
        while (from > at && std::isspace(static_cast<unsigned char>(text[from - 1])))
            --from;
        text.erase(from, valueEnd + 1 - from);
        changed = true;
    }
    return changed;
}

namespace {
// Hands libzip the new head, then the source entry from where its old head ended.
struct HeadThenRest {
    zip_t* source = nullptr;
    zip_uint64_t index = 0;
    std::string head;
    // The number of bytes at the start of the source entry that the new head replaces.
    zip_uint64_t skip = 0;
    zip_file_t* file = nullptr;
    // How many bytes of head have been handed out since the last open.
    size_t sent = 0;
    zip_error_t error;
};

// The libzip source callback; state is the HeadThenRest built by entryWithHead. OPEN opens the
// source entry and discards the old head. READ hands out the new head and then the rest of the
// entry. FREE releases everything, including the state itself.
zip_int64_t headThenRest(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<HeadThenRest*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: {
        s->file = zip_fopen_index(s->source, s->index, 0);
        if (!s->file) {
            zip_error_set(&s->error, ZIP_ER_OPEN, 0);
            return -1;
        }
        char skipped[16384];
        // The old head is discarded by reading it in 16 KiB pieces. If the entry ends before skip
        // bytes are read, the result is a read error.
        for (zip_uint64_t left = s->skip; left > 0;) {
            const zip_int64_t got = zip_fread(s->file, skipped, std::min<zip_uint64_t>(left, sizeof skipped));
            if (got <= 0) {
                zip_error_set(&s->error, ZIP_ER_READ, 0);
                return -1;
            }
            left -= zip_uint64_t(got);
        }
        // Resetting sent means a second open sends the head again from its start.
        s->sent = 0;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        // The head goes out in pieces of at most len bytes. For example, a 20000-byte head with
        // len 8192 goes out as 8192, 8192 and 3616, after which reads come from the source entry.
        if (s->sent < s->head.size()) {
            const size_t n = std::min<size_t>(len, s->head.size() - s->sent);
            std::memcpy(data, s->head.data() + s->sent, n);
            s->sent += n;
            return zip_int64_t(n);
        }
        // At the end of the source entry this returns 0, which ends the data.
        const zip_int64_t got = zip_fread(s->file, data, len);
        if (got < 0)
            zip_error_set(&s->error, ZIP_ER_READ, 0);
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        if (s->file)
            zip_fclose(s->file);
        s->file = nullptr;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
        if (!st)
            return -1;
        // The stat has no fields marked valid, because the new entry's size is only known once it
        // has been read.
        zip_stat_init(st);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
    // The source owns the state from creation, so the state is deleted here.
    case ZIP_SOURCE_FREE:
        if (s->file)
            zip_fclose(s->file);
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Only these six commands are claimed; any other reaches the default branch and fails.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}
}  // namespace

// Builds a libzip source that writes the new head followed by the source entry minus its first
// sourceHeadSize bytes. On success the state lives until the source is freed. On failure the state
// is freed here and nullptr is returned.
zip_source_t* entryWithHead(zip_t* out, zip_t* source, zip_uint64_t index, std::string head,
                            zip_uint64_t sourceHeadSize)
{
    auto* state = new HeadThenRest;
    state->source = source;
    state->index = index;
    state->head = std::move(head);
    state->skip = sourceHeadSize;
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function(out, headThenRest, state);
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
    }
    return src;
}

}  // namespace xlsx

bool Workbook::Impl::hasPart(const std::string& name) const
{
    // Names are compared case-insensitively over entryOrder, and removed entries do not count.
    // memParts is not consulted.
    const std::string l = lower(name);
    for (const auto& e : entryOrder)
        if (lower(e) == l && !removed.count(e))
            return true;
    return false;
}

// Looks in three places, in order: memParts by the exact name, then the source archive by the
// exact name, then the source archive case-insensitively. It returns nullopt when there is no
// source archive or nothing matched.
std::optional<std::string> Workbook::Impl::readPart(const std::string& name)
{
    if (auto it = memParts.find(name); it != memParts.end())
        return it->second;
    if (!source.zip)
        return std::nullopt;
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
    // A path such as "folder/" has an empty file name and is refused here.
    if (path.isEmpty() || target.fileName().isEmpty())
        fail(QStringLiteral("文件名为空"));
    if (target.isDir())
        fail(QStringLiteral("%1 是文件夹").arg(path));
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        fail(QStringLiteral("文件夹 %1 不存在").arg(folder));

    d.applySelection();
    // Parts that change: rewritten text by name.
    std::map<std::string, std::string> changed;
    for (auto& ref : d.sheets)
        if (ref.ws && ref.ws->d->dirty) {
            // The calc chain is dropped as soon as any dirty sheet had formulas.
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

    // The temporary file is created in the target's own folder, so the final rename stays within
    // one file system.
    QTemporaryFile tmp(folder + QStringLiteral("/.~") + target.fileName()
                       + QStringLiteral(".XXXXXX"));
    // Auto-removal is off so the file outlives tmp's close; Cleanup decides whether it is removed.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        fail(QStringLiteral("无法在文件夹 %1 中写文件").arg(folder));
    const QString tmpPath = tmp.fileName();
    // The file is closed so that libzip can open the path itself and truncate it.
    tmp.close();
    // Removes the temporary file on any way out of save before keep is set.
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
    zip_t* out = zip_open(QFile::encodeName(tmpPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!out)
        fail(QStringLiteral("无法写文件 %1").arg(path));
    // The partial archive is discarded so that nothing is written for it.
    auto abort = [&](const QString& why) {
        zip_discard(out);
        fail(why);
    };
    // Entries are written in entryOrder, skipping removed ones. Each entry takes the first source
    // that applies: changed text, a new head plus the rest of the source entry, a part held in
    // memory, or the source entry copied whole.
    for (const std::string& name : d.entryOrder) {
        if (d.removed.count(name))
            continue;
        zip_source_t* src = nullptr;
        bool compress = true;
        if (auto it = changed.find(name); it != changed.end()) {
            // The buffer is not copied. changed must stay alive until zip_close, which is where
            // the data is actually read.
            src = zip_source_buffer(out, it->second.data(), it->second.size(), 0);
        } else if (auto h = d.newHeads.find(name); h != d.newHeads.end() && d.source.zip) {
            src = entryWithHead(out, d.source.zip, d.entryIndex.at(name), h->second.first, h->second.second);
        } else if (auto m = d.memParts.find(name); m != d.memParts.end()) {
            src = zip_source_buffer(out, m->second.data(), m->second.size(), 0);
        } else if (auto e = d.entryIndex.find(name); e != d.entryIndex.end() && d.source.zip) {
            // The whole entry is copied from the source archive. Its compression is not set here,
            // so libzip's default applies to it.
            src = zip_source_zip(out, d.source.zip, e->second, 0, 0, -1);
            compress = false;
        }
        if (!src)
            abort(QStringLiteral("无法写入工作簿部件 %1").arg(QString::fromStdString(name)));
        zip_int64_t idx = zip_file_add(out, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // When adding fails, the source still belongs to the caller, so it is freed here.
            zip_source_free(src);
            abort(QStringLiteral("无法写入工作簿部件 %1").arg(QString::fromStdString(name)));
        }
        if (compress)
            zip_set_file_compression(out, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
    }
    // zip_close writes the whole archive and reads every source, so read errors from headThenRest
    // appear here. After a failure the archive is still open, so the error text is read before the
    // archive is discarded.
    if (zip_close(out) != 0) {
        QString why = QString::fromUtf8(zip_strerror(out));
        zip_discard(out);
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, why));
    }

    // An existing file's permissions are kept. A new file gets owner read and write, plus read for
    // group and others.
    QFile::setPermissions(tmpPath,
                          target.exists() ? QFile::permissions(path)
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // On disk before it takes the file's name, or a power cut could leave the name on an
    // empty file; then the rename itself.
    if (const QString why = syncToDisk(tmpPath, false); !why.isEmpty())
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, why));
    std::error_code ec;
    // std::filesystem::rename replaces an existing file at the target path.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmpPath).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec)
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, QString::fromStdString(ec.message())));
    // After the rename the temporary name no longer exists, and keep stops Cleanup from removing
    // it.
    cleanup.keep = true;
    syncToDisk(folder, true);  // the file is in place already: a folder that cannot be synced changes nothing
}

}  // namespace platform
