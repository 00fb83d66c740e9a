// Rich text codec benchmark: generated documents of about 0.5, 1 and 2 MB of RTF
// (paragraphs of mixed runs: Chinese and Latin text, bold, italic, underline,
// colours, sizes, protection, alignments) are written to RTF and read back. The
// floor is QTextDocument's own HTML round trip of the same document, in the same run.
//
//   bench_rtf [runs]   best of runs (default 3) per size
#include "platform/formats/Rtf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Paragraphs until the document's RTF reaches the target size.
void Generate(QTextDocument& doc, qsizetype targetBytes)
{
    static const QString words[] = {QStringLiteral("物业管理"), QStringLiteral("Notice "), QStringLiteral("会议纪要，"),
                                    QStringLiteral("{braces} "), QStringLiteral("C:\\path\\ "), QStringLiteral("华庭。")};
    static const QColor colours[] = {Qt::black, QColor(192, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
    QTextCursor c(&doc);
    int n = 0;
    qsizetype approx = 0;
    while (approx < targetBytes) {
        if (n > 0) {
            QTextBlockFormat b;
            b.setAlignment(n % 3 == 0 ? Qt::AlignLeft : n % 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight);
            c.insertBlock(b);
        }
        for (int r = 0; r < 8; ++r) {
            QTextCharFormat f;
            f.setFontFamilies({r % 2 ? QStringLiteral("宋体") : QStringLiteral("Arial")});
            f.setFontPointSize(r % 3 ? 10.5 : 14);
            f.setFontWeight((n + r) % 4 == 0 ? QFont::Bold : QFont::Normal);
            f.setFontItalic((n + r) % 5 == 0);
            f.setFontUnderline((n + r) % 7 == 0);
            f.setForeground(colours[(n + r) % 4]);
            if ((n + r) % 11 == 0)
                f.setProperty(rtf::ProtectedProperty, true);
            QString text;
            for (int k = 0; k < 6; ++k)
                text += words[(n + r + k) % 6];
            c.insertText(text, f);
            approx += 26 + text.size() * 3.23;  // about the RTF this run writes
        }
        ++n;
    }
}

double BestMs(int runs, const std::function<void()>& body)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::printf("%-8s %10s %12s %12s %12s %14s %8s\n", "target", "rtf bytes", "write ms", "read ms", "rtf total",
                "html floor ms", "ratio");
    for (const qsizetype target : {qsizetype(512 * 1024), qsizetype(1024 * 1024), qsizetype(2048 * 1024)}) {
        QTextDocument doc;
        Generate(doc, target);
        QString text;
        const double writeMs = BestMs(runs, [&] { text = rtf::Write(doc); });
        const double readMs = BestMs(runs, [&] {
            QTextDocument back;
            rtf::Read(text, back);
        });
        QString html;
        const double floorMs = BestMs(runs, [&] {
            html = doc.toHtml();
            QTextDocument back;
            back.setHtml(html);
        });
        std::printf("%-8s %10lld %12.1f %12.1f %12.1f %14.1f %8.2f\n",
                    target == 512 * 1024 ? "0.5 MB" : target == 1024 * 1024 ? "1 MB" : "2 MB", (long long)text.size(),
                    writeMs, readMs, writeMs + readMs, floorMs, (writeMs + readMs) / floorMs);
    }
    return 0;
}
