#pragma once
// Every test builds and writes a database file of its own, and SQLite syncs it to the
// device at every commit: on a disk those waits were nine tenths of a test program's time.
// Temporary files go to memory (tmpfs) where the machine has it; what the tests check is
// the same there.
#include <QByteArray>
#include <QFileInfo>

namespace testsupport {

inline void TemporaryFilesInMemory()
{
    if (qEnvironmentVariableIsSet("TMPDIR"))
        return;
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

}  // namespace testsupport
