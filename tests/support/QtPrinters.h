// A failed expectation shows Qt's values as a reader writes them: a QString as its text, a
// list as its items, a QVariant as its value and type, instead of GoogleTest's raw bytes
// ("2-byte object <32-00>"). GoogleTest finds PrintTo by argument-dependent lookup in the
// value's namespace: Qt's types are in the global one. Every test program includes this header
// (the precompiled headers of tests/CMakeLists.txt, and Fixture.h and RealInputMethod.h).
// A guard, not #pragma once: the header is also in the precompiled headers.
#ifndef QUILLON_TESTS_QTPRINTERS_H
#define QUILLON_TESTS_QTPRINTERS_H
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace qtprinters {
// Quoted, with the quote, the backslash and the characters one cannot see escaped.
inline void quoted(const QString& s, std::ostream* os)
{
    QString out;
    out.reserve(s.size() + 2);
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += QChar(u'\\');
            out += c;
        } else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f || u == 0xa0 || u == 0x3000)
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    *os << '"' << out.toStdString() << '"';
}
}  // namespace qtprinters

inline void PrintTo(const QString& s, std::ostream* os)
{
    if (s.isNull())
        *os << "QString()";
    else
        qtprinters::quoted(s, os);
}

inline void PrintTo(const QChar& c, std::ostream* os) { qtprinters::quoted(QString(c), os); }

inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << "b\"";
    for (const char ch : b) {
        const auto u = static_cast<unsigned char>(ch);
        if (u == '"' || u == '\\')
            *os << '\\' << ch;
        else if (u >= 0x20 && u < 0x7f)
            *os << ch;
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(u));
            *os << buf;
        }
    }
    *os << '"';
}

inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << (d.isNull() ? std::string("QDate()") : d.toString(Qt::ISODate).toStdString());
}
inline void PrintTo(const QTime& t, std::ostream* os)
{
    *os << (t.isNull() ? std::string("QTime()") : t.toString(Qt::ISODateWithMs).toStdString());
}
inline void PrintTo(const QDateTime& t, std::ostream* os)
{
    *os << (t.isNull() ? std::string("QDateTime()") : t.toString(Qt::ISODateWithMs).toStdString());
}

inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "QPoint(" << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << "QSize(" << s.width() << "x" << s.height() << ')'; }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ' ' << r.width() << "x" << r.height() << ')';
}

// Any list (QStringList, QVariantList, QList<int>, …): its items, each printed as itself.
template <typename T>
void PrintTo(const QList<T>& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << ::testing::PrintToString(list.at(i));
    *os << '}';
}

template <typename K, typename V>
void PrintTo(const QMap<K, V>& map, std::ostream* os)
{
    *os << '{';
    bool first = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it, first = false)
        *os << (first ? "" : ", ") << ::testing::PrintToString(it.key()) << ": " << ::testing::PrintToString(it.value());
    *os << '}';
}

template <typename K, typename V>
void PrintTo(const QHash<K, V>& hash, std::ostream* os)
{
    QMap<K, V> sorted;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        sorted.insert(it.key(), it.value());
    PrintTo(sorted, os);
}

// The value and its type: a text "2" and a number 2 look alike in a row otherwise.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    if (!v.isValid()) {
        *os << "QVariant()";
        return;
    }
    const char* type = v.typeName() ? v.typeName() : "?";
    if (v.isNull()) {
        *os << "NULL(" << type << ')';
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: PrintTo(v.toString(), os); break;
    case QMetaType::QByteArray: PrintTo(v.toByteArray(), os); break;
    case QMetaType::QStringList: PrintTo(v.toStringList(), os); break;
    case QMetaType::QVariantList: PrintTo(v.toList(), os); break;
    case QMetaType::QVariantMap: PrintTo(v.toMap(), os); break;
    case QMetaType::QDate: PrintTo(v.toDate(), os); break;
    case QMetaType::QDateTime: PrintTo(v.toDateTime(), os); break;
    case QMetaType::QTime: PrintTo(v.toTime(), os); break;
    default:
        if (v.canConvert<QString>())
            *os << v.toString().toStdString() << " (" << type << ')';
        else
            *os << type;
    }
}

#endif
