// Reading a statement's rows into what ADO hands the program, and binding values.
#include "ado/sqlite/Engine.h"

#include "ado/sqlite/Dates.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <climits>
#include <cstring>
#include <cmath>

namespace ado::sqlite {

namespace {

// Converts one stored value to what ADO hands the program for the column.
QVariant ToVariant(sqlite3_stmt *st, int i, int adoType, long size)
{
    const int storage = sqlite3_column_type(st, i);
    if (storage == SQLITE_NULL)
        return QVariant();
    switch (adoType) {
    case adDBTimeStamp:
    case adDBDate:
    case adDate: {
        if (storage == SQLITE_TEXT) {
            // the stored form: read the digits directly
            const unsigned char *t = sqlite3_column_text(st, i);
            const int n = sqlite3_column_bytes(st, i);
            if (IsCanonicalDate(t, n)) {
                auto num = [t](int at, int len) {
                    int v = 0;
                    for (int k = 0; k < len; ++k)
                        v = v * 10 + (t[at + k] - '0');
                    return v;
                };
                const QDate d(num(0, 4), num(5, 2), num(8, 2));
                const QTime tm(num(11, 2), num(14, 2), num(17, 2), n == 23 ? num(20, 3) : 0);
                if (d.isValid() && tm.isValid())
                    return QDateTime(d, tm);
            }
        }
        if (storage == SQLITE_TEXT || storage == SQLITE_INTEGER) {
            const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
            QDateTime dt;
            if (ParseDate(s, dt))
                return dt;
            return s;
        }
        break;
    }
    case adBoolean:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, i) != 0);
        break;
    case adInteger:
    case adSmallInt:
    case 17:
        if (storage == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(st, i);
            if (v >= INT_MIN && v <= INT_MAX)
                return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        if (storage == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, i));
        break;
    case adBigInt:
        if (storage == SQLITE_INTEGER)
            return QVariant(qlonglong(sqlite3_column_int64(st, i)));
        break;
    case adCurrency:
    case adNumeric:
    case adDouble:
    case adSingle:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
            double d = sqlite3_column_double(st, i);
            if (adoType == adCurrency)
                d = std::round(d * 10000.0) / 10000.0;
            return QVariant(d);
        }
        break;
    case adChar:
    case adWChar: {
        QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        if (s.size() < size)
            s = s.leftJustified(int(size), QLatin1Char(' '));
        return s;
    }
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, i);
        if (v >= INT_MIN && v <= INT_MAX)
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    }
}

// Whether the translation noted column i of its query as a text the server
// types so (a date written in a style), whatever its values look like.
bool TextColumnNoted(sqlite3_stmt *st, int i)
{
    // the note ends the text: a literal cannot stand after it
    const char *sql = sqlite3_sql(st);
    const QByteArray text = QByteArray::fromRawData(sql, sql ? qsizetype(std::strlen(sql)) : 0);
    const qsizetype note = text.lastIndexOf(" /*texto ");
    if (note < 0 || !text.endsWith("*/"))
        return false;
    return text.mid(note + 9, text.size() - note - 11).split(',').contains(QByteArray::number(i));
}

} // namespace

// Steps a statement to its end, collecting rows when it has columns.
void SqliteEngine::readRows(sqlite3_stmt *st, Rows &rows, bool &hasColumns, Failure &f, int &rc)
{
    // The first step compiles the statement again when the schema changed
    // since it was compiled (also through another connection): its columns
    // are read after it, or they would be the old table's.
    rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    hasColumns = n > 0;
    if (const QList<Column> *known = hasColumns ? stmts_.columns(st) : nullptr; known && known->size() == n) {
        rows.columns = *known;
    } else if (hasColumns) {
        rows.columns.resize(n);
        for (int i = 0; i < n; ++i) {
            Column &c = rows.columns[i];
            c.name = QString::fromUtf8(sqlite3_column_name(st, i));
            const char *decl = sqlite3_column_decltype(st, i);
            if (decl) {
                c.type = AdoTypeFromDeclared(QString::fromUtf8(decl), &c.definedSize, &c.precision, &c.scale);
            } else {
                c.type = adEmpty;  // decided from the values below
            }
            if (const char *t = sqlite3_column_table_name(st, i)) {
                c.baseTable = QString::fromUtf8(t);
                if (const char *o = sqlite3_column_origin_name(st, i))
                    c.baseColumn = QString::fromUtf8(o);
            }
        }
        stmts_.keepColumns(st, rows.columns);
    }
    // What the values of each expression column (no declared type) were, to
    // type it after the last row; only made when there is such a column.
    struct Seen {
        int storage = SQLITE_NULL;
        bool allIso = true;
        bool anyText = false;
        bool anyFloat = false;
        bool anyBig = false;
    };
    std::vector<Seen> seen;
    // Read only: the columns may be shared with the statement's known ones.
    const QList<Column> &columns = rows.columns;
    for (const Column &c : columns)
        if (c.type == adEmpty) {
            seen.resize(size_t(n));
            break;
        }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        if (!hasColumns)
            continue;
        if (rowLimit_ > 0 && rows.rows.size() >= size_t(rowLimit_)) {
            rc = SQLITE_DONE;  // a read only: the rest is not wanted
            break;
        }
        std::vector<QVariant> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Column &c = columns[i];
            if (c.type != adEmpty) {
                row[size_t(i)] = ToVariant(st, i, c.type, c.definedSize);
                continue;
            }
            // An expression: keep the raw value, type the column after the last row.
            const int s = sqlite3_column_type(st, i);
            switch (s) {
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(st, i);
                if (v < INT_MIN || v > INT_MAX)
                    seen[size_t(i)].anyBig = true;
                row[size_t(i)] = QVariant(qlonglong(v));
                seen[size_t(i)].allIso = false;
                break;
            }
            case SQLITE_FLOAT:
                seen[size_t(i)].anyFloat = true;
                seen[size_t(i)].allIso = false;
                row[size_t(i)] = sqlite3_column_double(st, i);
                break;
            case SQLITE_TEXT: {
                const unsigned char *t = sqlite3_column_text(st, i);
                const int len = sqlite3_column_bytes(st, i);
                seen[size_t(i)].anyText = true;
                if (!IsCanonicalDate(t, len))
                    seen[size_t(i)].allIso = false;
                row[size_t(i)] = QString::fromUtf8(reinterpret_cast<const char *>(t), len);
                break;
            }
            case SQLITE_BLOB:
                seen[size_t(i)].allIso = false;
                row[size_t(i)] = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
                break;
            default:
                break;
            }
            if (s != SQLITE_NULL && seen[size_t(i)].storage == SQLITE_NULL)
                seen[size_t(i)].storage = s;
        }
        rows.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        f = mapRunError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), QString::fromUtf8(sqlite3_sql(st)));
        return;
    }
    if (seen.empty())
        return;
    // Each expression column's type, from its values; the column list is
    // changed (copied from the known one) only when no earlier run typed it so.
    struct Typed {
        int type;
        long size;
    };
    QVarLengthArray<Typed, 8> typed(n);
    for (int i = 0; i < n; ++i) {
        if (columns[i].type != adEmpty)
            continue;
        Typed &c = typed[i];
        const size_t k = size_t(i);
        if (seen[k].anyText && seen[k].allIso && !TextColumnNoted(st, i)) {
            c = {adDBTimeStamp, 16};
            for (auto &r : rows.rows) {
                QDateTime dt;
                if (r[k].isValid() && ParseDate(r[k].toString(), dt))
                    r[k] = dt;
            }
        } else if (seen[k].storage == SQLITE_INTEGER && !seen[k].anyFloat && !seen[k].anyText) {
            c = {seen[k].anyBig ? adBigInt : adInteger, seen[k].anyBig ? 8L : 4L};
            if (!seen[k].anyBig)
                for (auto &r : rows.rows)
                    if (r[k].isValid())
                        r[k] = QVariant(int(r[k].toLongLong()));
        } else if ((seen[k].storage == SQLITE_INTEGER || seen[k].storage == SQLITE_FLOAT) && !seen[k].anyText) {
            c = {adDouble, 8};
            for (auto &r : rows.rows)
                if (r[k].isValid())
                    r[k] = QVariant(r[k].toDouble());
        } else if (seen[k].storage == SQLITE_BLOB) {
            c = {adLongVarBinary, 2147483647L};
        } else {
            c = {adVarChar, 8000};
        }
    }
    if (const QList<Column> *last = stmts_.typedColumns(st); last && last->size() == n) {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            if (columns[i].type == adEmpty)
                same = (*last)[i].type == typed[i].type && (*last)[i].definedSize == typed[i].size;
        if (same) {
            rows.columns = *last;
            return;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (columns[i].type != adEmpty)
            continue;
        Column &c = rows.columns[i];
        c.type = typed[i].type;
        c.definedSize = typed[i].size;
    }
    stmts_.keepTyped(st, rows.columns);
}

namespace {

// Binds a program value for the engine's own statements (editing).
void BindValue(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::UChar:
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QByteArray b = CanonicalDate(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray b = CanonicalDate(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

} // namespace

std::optional<Rows> SqliteEngine::runNative(const QString &sql, const QVariantList &params, long *affected,
                                            ado::Errors &errors)
{
    startCall();
    checkFile(errors);
    endSchemaHold();  // the recordset's editing writes
    Failure f;
    sqlite3_stmt *st = prepare(sql, f);
    if (!st)
        throw Raise(errors, toError(f));
    for (int i = 0; i < params.size(); ++i)
        BindValue(st, i + 1, params[i]);
    Rows rows;
    bool hasColumns = false;
    int rc = SQLITE_OK;
    readRows(st, rows, hasColumns, f, rc);
    if (affected)
        *affected = sqlite3_changes(db_);
    // a record set's new row is the session's insert too (@@IDENTITY)
    if (rc == SQLITE_DONE && sqlite3_changes(db_) > 0 && VerbOf(sql) == Verb::Insert) {
        // INSERT INTO "table" ..., as the record set writes it
        static const QRegularExpression into(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"((?:[^\"]|\"\")+)\""),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = into.match(sql);
        inserted_ = numbersRows(m.hasMatch() ? m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")) : QString());
    }
    release(sql, st);
    if (rc != SQLITE_DONE) {
        if (tranCount_ > 0 && sqlite3_get_autocommit(db_))
            tranCount_ = 0;
        const vb::Error raised = Raise(errors, toError(f));
        if (f.terminatesStatement)
            errors.Add(ProviderError(3621, QStringLiteral("The statement has been terminated."), QStringLiteral("01000")));
        throw raised;
    }
    if (!hasColumns)
        return std::nullopt;
    return rows;
}

} // namespace ado::sqlite
