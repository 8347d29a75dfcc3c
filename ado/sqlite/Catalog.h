#pragma once
// What the translator learns of the live schema.
#include "ado/tsql/Tsql.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace ado::sqlite {

// What the translator learns of the live schema, cached until the next DDL.
class SqliteCatalog : public tsql::Catalog {
public:
    explicit SqliteCatalog(sqlite3 *db) : db_(db) {}
    void clear() { cache_.clear(); }

    bool columns(const QString &table, std::vector<tsql::ColumnInfo> &out) const override
    {
        const QString key = table.toLower();
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.emplace(key, load(table)).first;
        if (!it->second)
            return false;
        out = *it->second;
        return true;
    }

    void setCurrentDatabase(const QString &name) { current_ = name; }
    void setAttacher(std::function<QString(const QString &)> attach) { attach_ = std::move(attach); }

    QString schemaOf(const QString &database) const override
    {
        if (database.compare(current_, Qt::CaseInsensitive) == 0)
            return QStringLiteral("main");
        return attach_ ? attach_(database) : database;
    }

    bool isView(const QString &name) const override;
    bool referenced(const QString &table) const override;
    bool hasTriggers(const QString &table) const override;
    bool clustered(const QString &table) const override;  // CatalogKeys.cpp

private:
    std::optional<std::vector<tsql::ColumnInfo>> load(const QString &table) const;
    void viewColumnTypes(const QString &prefix, const QString &name, std::vector<tsql::ColumnInfo> &cols) const;

    sqlite3 *db_;
    QString current_;
    std::function<QString(const QString &)> attach_;
    mutable std::unordered_map<QString, std::optional<std::vector<tsql::ColumnInfo>>> cache_;
};

} // namespace ado::sqlite
