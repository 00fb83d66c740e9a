// What the crawler and the sweeps take from the journeys, in a file without tests, so a
// program of other tests (the window-manager runs) can crawl the windows too.
#include "journeys/Journeys.h"

#include "app/MDIForm1.h"
#include "platform/db/Db.h"

namespace testsupport {
std::string StoredRows(const QString& sql, const QVariantList& params)
{
    CaptureOff off;
    QStringList out;
    for (const Db::Row& r : Db::Query(sql, params)) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells << r.value(i).toString();
        out << cells.join('|');
    }
    return out.join("; ").toStdString();
}

void ShowMainWindow()
{
    MDIForm1* m = MDIForm1::instance();
    m->show();
    QApplication::setActiveWindow(m);
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    m->setFocus();
}
}  // namespace testsupport
