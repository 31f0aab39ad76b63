#pragma once

#include <QDateTime>
#include <QString>
#include <variant>

namespace db {

// A field value as it moves between the database and the program. Null is "no value"; Empty is
// "never assigned" (a distinct state some converters treat apart from Null). Yes/No fields hold
// -1 (True) or 0.
class Value {
public:
    enum class Type { Null, Empty, Int, Double, Text, DateTime };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_v(qint64(v)) {}
    Value(unsigned v) : m_v(qint64(v)) {}
    Value(long v) : m_v(qint64(v)) {}
    Value(long long v) : m_v(qint64(v)) {}
    Value(double v) : m_v(v) {}
    Value(bool v) : m_v(qint64(v ? -1 : 0)) {}
    Value(const QString& v) : m_v(v) {}
    Value(const char* v) : m_v(QString::fromUtf8(v)) {}
    Value(const QDateTime& v);
    Value(const QDate& v);
    // Out of line: inlined into a caller, the variant's move let g++ warn that the QString it
    // moves "may be used uninitialized" wherever a temporary Value went into a vector.
    Value(Value&& other) noexcept;
    Value(const Value&) = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) = default;
    ~Value() = default;

    static Value empty();

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNullOrEmpty() const { return isNull() || isEmpty(); }
    bool isNumber() const { return type() == Type::Int || type() == Type::Double; }
    bool isText() const { return type() == Type::Text; }
    bool isDateTime() const { return type() == Type::DateTime; }

    // Null and Empty read as 0 / "" / invalid date.
    qint64 toInt() const;
    double toDouble() const;
    bool toBool() const { return toInt() != 0; }
    QString toString() const;
    QDateTime toDateTime() const;

    // The text stored in the database for a date-time value.
    static QString dateTimeText(const QDateTime& dt);
    static QDateTime parseDateTime(const QString& text);

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    struct EmptyTag {
        bool operator==(const EmptyTag&) const { return true; }
    };
    std::variant<std::monostate, EmptyTag, qint64, double, QString, QDateTime> m_v;
};

// Whether two values are the same stored value: Null, Empty and "" alike, numbers by value, a
// number and a text by the text, texts exactly (a change of case is a change).
bool sameStoredValue(const Value& a, const Value& b);

} // namespace db
