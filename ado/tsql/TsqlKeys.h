#pragma once
// Keys the server's scripts make that the engine has no words for. A
// PRIMARY KEY or UNIQUE constraint that ALTER TABLE adds is a unique index
// whose stored text carries a note of what it is, so the catalog reports
// it as the table's key and a duplicate is the constraint's error (2627),
// not an index's (2601). CLUSTERED and IGNORE_DUP_KEY are notes too.
#include <QString>
#include <QStringList>

namespace tsql {

// The notes, written inside an index's column list (the engine keeps a
// statement's text only up to its last token) or after a table's key.
inline constexpr QLatin1String kPrimaryNote("/*PRIMARY KEY*/");
inline constexpr QLatin1String kUniqueNote("/*UNIQUE*/");
inline constexpr QLatin1String kClusteredNote("/*CLUSTERED*/");
inline constexpr QLatin1String kNonClusteredNote("/*NONCLUSTERED*/");
inline constexpr QLatin1String kIgnoreDupNote("/*IGNORE_DUP_KEY*/");

enum class KeyNote { Index, Unique, Primary };

// What a unique index's stored text makes it.
inline KeyNote NoteOfKey(const QString &indexText)
{
    if (indexText.contains(kPrimaryNote))
        return KeyNote::Primary;
    if (indexText.contains(kUniqueNote))
        return KeyNote::Unique;
    return KeyNote::Index;
}

// An SQL condition, over the schema table's rows named m, that the table
// whose name is the SQL literal `tableLiteral` has a clustered index: its
// own PRIMARY KEY (clustered unless noted otherwise, as the server makes
// it), a constraint or index noted clustered.
QString ClusteredCondition(const QString &tableLiteral);

// A filtered index's WHERE, as its stored text holds it (empty for none):
// what follows its column list, in the engine's words.
inline QString IndexFilter(const QString &indexText)
{
    const qsizetype at = indexText.indexOf(QLatin1String(") WHERE "), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : indexText.mid(at + 8).trimmed();
}

// The table's IGNORE_DUP_KEY note for a key over `columns` (lower case,
// as the table's text names them), written after the key in CREATE TABLE.
QString IgnoreDupTableNote(const QStringList &columns);

} // namespace tsql
