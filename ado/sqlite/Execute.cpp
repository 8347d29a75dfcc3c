// Running a batch with SQL Server's batch semantics.
#include "ado/sqlite/Engine.h"

#include <string_view>

namespace ado::sqlite {

bool SqliteEngine::Repeatable(const QString &sql)
{
    // Every text a remembering scope reads passes here, so a plain scan: the
    // words are ASCII and the engine knows names in ASCII case only.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const QChar *text = sql.constData();
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto at = [&](std::string_view w) {
        if (qsizetype(w.size()) > n - i)
            return false;
        for (size_t k = 1; k < w.size(); ++k)
            if (lower(text[i + qsizetype(k)].unicode()) != char16_t(w[k]))
                return false;
        return true;
    };
    for (; i < n; ++i) {
        bool changing = false;
        switch (lower(text[i].unicode())) {
        case u'g': changing = at("getdate") || at("getutcdate"); break;
        case u's': changing = at("sysdatetime") || at("scope_identity"); break;
        case u'c': changing = at("current_") || at("changes"); break;
        case u'n': changing = at("newid") || at("now"); break;
        case u'r': changing = at("rand"); break;
        case u'@': changing = at("@@"); break;
        case u'l': changing = at("last_insert"); break;
        case u'i': changing = at("ident_current"); break;
        default: break;
        }
        if (changing)
            return false;
    }
    return true;
}

std::optional<Rows> SqliteEngine::execute(const QString &sql, long *affected, ado::Errors &errors,
                                          std::vector<Rows> *all)
{
    if (affected)
        *affected = 0;
    startCall();
    followFullDisk(errors);
    if (schemaHeld_ && !memo_.empty()) {
        if (auto m = memo_.find(sql); m != memo_.end()) {
            if (all)
                all->push_back(m->second);
            rowCount_ = qint64(m->second.rows.size());
            return m->second;
        }
    }
    const bool newSnapshot = !schemaHeld_;
    const SchemaHold hold{schemaHeld_ ? nullptr : this};
    noticeSchemaChanges(errors);
    // The whole batch is translated before anything runs: an error anywhere
    // in it runs nothing.
    StatementList batch;
    auto refuse = [&](const tsql::ParseError &e) {
        return Raise(errors, ProviderError(e.native, e.description, QStringLiteral("42000")));
    };
    std::optional<tsql::ParseError> pieceError;
    tsql::Shape shape;  // the whole batch's, when it is one statement whose shared translation is known
    bool wholeShaped = false;
    std::shared_ptr<const Shared> whole;
    if (auto bit = batches_.find(sql); bit != batches_.end()) {
        batch.assign(bit->second);
    } else if (shareShapes_ && sql.size() <= kCachedBatchChars && !(shape = shapeOf(sql)).key.isEmpty()
               && (whole = knownShared(shape))) {
        batch.addShared(whole, 0, sql.size());
        wholeShaped = true;
    } else if (shareShapes_ && !shape.stopped && (sql.size() > kCachedBatchChars || !shape.key.isEmpty())
               && shareStatements(sql, shape, batch, pieceError)) {
        if (pieceError)
            throw refuse(*pieceError);
    } else if (sql.size() <= kCachedBatchChars) {
        batch.clear();
        auto whole = std::make_shared<const tsql::Batch>(tsql::Translate(sql, *catalog_, settings_));
        if (batches_.size() > 512)
            batches_.clear();
        batches_.emplace(sql, whole);
        batch.assign(whole);  // kept alive here: DDL in the batch clears the cache
    } else {
        batch.clear();
        tsql::Settings within = settings_;  // a SET in one part reaches the parts after it
        for (qsizetype from = 0; from < sql.size();) {
            qsizetype next = sql.size();
            const tsql::Batch part = tsql::TranslatePart(sql, from, *catalog_, &next, 64 * 1024, &within);
            if (part.error)
                throw refuse(*part.error);
            for (const tsql::Statement &st : part.statements)
                batch.add(st);
            from = next;
        }
    }
    if (batch.error())
        throw refuse(*batch.error());
    if (batch.size() > 1) {
        std::vector<qsizetype> starts;
        starts.reserve(batch.size());
        for (size_t k = 0; k < batch.size(); ++k)
            starts.push_back(batch.offset(k));
        if (const auto alone = tsql::AloneInBatch(sql, starts))
            throw refuse(*alone);
    }
    // The file is checked when a snapshot begins and before anything is
    // written; reads within a held snapshot were checked when it began.
    bool writes = false;
    for (size_t k = 0; k < batch.size() && !writes; ++k)
        writes = batch.kind(k) != tsql::Kind::Query && batch.kind(k) != tsql::Kind::Noop && batch.kind(k) != tsql::Kind::Set;
    if (newSnapshot || writes)
        checkFile(errors);

    // Compile everything first: a compile error runs nothing. Each text is
    // compiled once: a statement stays compiled for its turn while the
    // statements kept so take little memory; beyond that it goes back to the
    // bounded statement cache at once and is taken (or compiled again) when
    // its turn comes, so a long batch never holds all its statements
    // compiled. A text met again in the batch is not compiled again.
    struct Prepared {
        QString text;  // kept only while compiled or when it differs from the statement's own
        sqlite3_stmt *st = nullptr;
        bool deferred = false;
        // The verb of the statement's own text, read when it was compiled:
        // it holds while `text` is still that very text.
        Verb verb = Verb::Other;
        const QChar *verbOf = nullptr;
    };
    QVarLengthArray<Prepared, 1> prepared(qsizetype(batch.size()));  // most calls run one statement
    auto releaseAll = [&](size_t from) {
        for (size_t k = from; k < size_t(prepared.size()); ++k)
            if (prepared[k].st) {
                release(prepared[k].text, prepared[k].st);
                prepared[k].st = nullptr;
            }
    };
    bool afterSchemaChange = false;  // statements after DDL are compiled when their turn comes
    QSet<QString> known;             // texts compiled in this call
    qint64 heldBytes = 0;
    constexpr qint64 kHeldBytes = 8 * 1024 * 1024;
    for (size_t k = 0; k < batch.size(); ++k) {
        const tsql::Kind kind = batch.kind(k);
        if (kind == tsql::Kind::Check)
            afterSchemaChange = true;  // what it checks is compiled only once it has passed
        if (kind != tsql::Kind::Query && kind != tsql::Kind::Modify)
            continue;
        const QString own = batch.sqlite(k);
        if (own.trimmed().isEmpty())
            continue;
        if (afterSchemaChange) {
            prepared[k].deferred = true;
            continue;
        }
        const Verb ownVerb = VerbOf(own);
        if (ownVerb == Verb::Create || ownVerb == Verb::Alter || ownVerb == Verb::Drop)
            afterSchemaChange = true;
        QString text = own;
        if (!rewritten_.empty())
            if (auto r = rewritten_.find(text); r != rewritten_.end())
                text = r->second;
        if (known.contains(text)) {
            prepared[k].deferred = true;
            if (text != own)
                prepared[k].text = text;
            continue;
        }
        prepared[k].text = text;
        Failure f;
        bool missing = false;
        QString missingName;
        prepared[k].st = prepare(text, f, &missing, &missingName);
        if (!prepared[k].st && missing && missingName.contains(QLatin1Char('.'))) {
            const QString again = resolveThreePart(text, missingName);
            if (!again.isEmpty()) {
                rewritten_[own] = again;
                prepared[k].text = again;
                f = Failure();
                missing = false;
                prepared[k].st = prepare(again, f, &missing, &missingName);
            }
        }
        if (!prepared[k].st && !missing && !f.description.isEmpty()) {
            const QString again = writeThroughView(prepared[k].text);
            if (!again.isEmpty()) {
                rewritten_[own] = again;
                prepared[k].text = again;
                f = Failure();
                prepared[k].st = prepare(again, f, &missing, &missingName);
            }
        }
        if (!prepared[k].st) {
            if (missing) {
                prepared[k].deferred = true;  // resolved when its turn comes
                continue;
            }
            if (f.description.isEmpty())
                continue;  // nothing to run
            releaseAll(0);
            throw Raise(errors, toError(f));
        }
        if (prepared[k].text.constData() == own.constData()) {
            prepared[k].verb = ownVerb;
            prepared[k].verbOf = own.constData();
        }
        qsizetype at = 0, length = 0;
        if (batch.size() > 1 && (batch.size() <= 1024 || batch.binds(k, &at, &length)))
            known.insert(prepared[k].text);  // a long batch's own texts seldom come again
        if (batch.size() == 1)
            continue;  // a lone statement stays compiled for its turn; measuring it walks its whole program
        const qint64 bytes = statementBytes(prepared[k].text, prepared[k].st);
        if (heldBytes == 0 || heldBytes + bytes <= kHeldBytes) {
            heldBytes += bytes;  // stays compiled for its turn
            continue;
        }
        release(prepared[k].text, prepared[k].st);
        prepared[k].st = nullptr;
        prepared[k].deferred = true;
        if (prepared[k].text == own)
            prepared[k].text.clear();
    }

    std::optional<Rows> last;
    long total = 0;
    const int errorsBefore = errors.Count();
    // The literals of the batch's statement whose shared translation runs.
    tsql::Shape pieceShape;
    qsizetype shapedAt = -1;
    // The running statement's bound texts: SQLite reads them here, without
    // a copy of its own, until the statement is given back.
    QVarLengthArray<char, 256> boundTexts;
    if (wholeShaped) {
        pieceShape = std::move(shape);
        shapedAt = 0;
    }
    tsql::Kind running = tsql::Kind::Noop;
    auto addFailure = [&](Failure &f) {
        errors.Add(toError(f));
        if (settings_.xactAbort) {
            // SET XACT_ABORT ON: the error ends the batch and undoes the
            // whole transaction, not the statement alone
            f.terminatesStatement = false;
            if (tranCount_ > 0) {
                Failure ignored;
                rollback(ignored);
            }
            return;
        }
        // the server says a write ended; a query's error stands alone
        if (f.terminatesStatement && running != tsql::Kind::Query)
            errors.Add(ProviderError(3621, QStringLiteral("The statement has been terminated."), QStringLiteral("01000")));
        if (tranCount_ > 0 && sqlite3_get_autocommit(db_))
            tranCount_ = 0;  // the engine ended the transaction itself
    };

    for (size_t k = 0; k < batch.size(); ++k) {
        const tsql::Kind kind = batch.kind(k);
        running = kind;
        Failure f;
        if (kind != tsql::Kind::Query && kind != tsql::Kind::Noop && kind != tsql::Kind::Set)
            endSchemaHold();  // a transaction's start or end, or a write
        switch (kind) {
        case tsql::Kind::Noop:
            if (!batch.sqlite(k).isEmpty())
                rowCount_ = 0;  // a SET that changes nothing here
            continue;
        case tsql::Kind::Set: {
            const QString text = batch.sqlite(k);  // "option value"
            applySetting(text.section(QLatin1Char(' '), 0, 0), text.section(QLatin1Char(' '), 1));
            rowCount_ = 0;
            continue;
        }
        case tsql::Kind::Begin:
            rowCount_ = 0;
            if (!begin(f)) {
                addFailure(f);
                if (!f.terminatesStatement) {
                    releaseAll(k + 1);
                    goto done;
                }
            }
            continue;
        case tsql::Kind::Commit:
            rowCount_ = 0;
            if (!commit(f)) {
                addFailure(f);
                if (f.native != 3902) {
                    releaseAll(k + 1);
                    goto done;
                }
            }
            continue;
        case tsql::Kind::Rollback:
            if (!rollback(f)) {
                addFailure(f);
                if (f.native != 3903) {
                    releaseAll(k + 1);
                    goto done;
                }
            }
            continue;
        case tsql::Kind::Check: {
            // The server's refusal of the statement it checks, if any: its
            // errors, and the statement's other parts do not run.
            std::vector<std::pair<long, QString>> refusal;
            const QString text = batch.sqlite(k);
            sqlite3_stmt *st = prepare(text, f);
            if (!st) {
                addFailure(f);
                releaseAll(k + 1);
                goto done;
            }
            long group = -1;
            int rc = SQLITE_OK;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                if (group < 0)
                    group = long(sqlite3_column_int64(st, 0));
                if (sqlite3_column_int64(st, 0) != group)
                    break;
                refusal.emplace_back(long(sqlite3_column_int64(st, 1)),
                                     QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                f = mapRunError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), text);
                release(text, st);
                addFailure(f);
                releaseAll(k + 1);
                goto done;
            }
            release(text, st);
            rowCount_ = 0;
            if (refusal.empty())
                continue;
            for (const auto &[native, words] : refusal)
                errors.Add(ProviderError(native, words, native == 3621 ? QStringLiteral("01000") : QStringLiteral("42000")));
            if (settings_.xactAbort) {
                // SET XACT_ABORT ON: the batch ends and its transaction is undone
                if (tranCount_ > 0) {
                    Failure ignored;
                    rollback(ignored);
                }
                releaseAll(k + 1);
                goto done;
            }
            const qsizetype at = batch.offset(k);
            while (k + 1 < batch.size() && batch.offset(k + 1) == at) {
                ++k;
                if (prepared[k].st) {
                    release(prepared[k].text, prepared[k].st);
                    prepared[k].st = nullptr;
                }
            }
            continue;
        }
        case tsql::Kind::TranCount: {
            Rows r;
            Column c;
            c.name = batch.sqlite(k);
            c.type = adInteger;
            c.definedSize = 4;
            c.precision = 10;
            r.columns.push_back(c);
            r.rows.push_back({QVariant(tranCount_)});
            rowCount_ = 1;
            if (all)
                all->push_back(r);
            last = std::move(r);
            continue;
        }
        default:
            break;
        }
        Prepared &p = prepared[k];
        const QString own = p.deferred ? batch.sqlite(k) : QString();
        if (p.deferred && p.text.isEmpty())
            p.text = own;
        if (!p.st && p.deferred) {
            bool missing = false;
            QString missingName;
            if (!rewritten_.empty())
                if (auto r = rewritten_.find(p.text); r != rewritten_.end())
                    p.text = r->second;
            p.st = prepare(p.text, f, &missing, &missingName);
            if (!p.st && missing && missingName.contains(QLatin1Char('.'))) {
                const QString again = resolveThreePart(p.text, missingName);
                if (!again.isEmpty()) {
                    rewritten_[p.text] = again;
                    p.text = again;
                    f = Failure();
                    p.st = prepare(again, f);
                }
            }
            if (!p.st && !f.description.isEmpty()) {
                const QString again = writeThroughView(p.text);
                if (!again.isEmpty()) {
                    rewritten_[own] = again;
                    p.text = again;
                    f = Failure();
                    p.st = prepare(again, f);
                }
            }
            if (!p.st) {
                if (f.description.isEmpty())
                    continue;  // nothing to run
                addFailure(f);
                releaseAll(k + 1);
                goto done;
            }
        }
        if (!p.st)
            continue;
        const Verb verb = !p.deferred && p.verbOf && p.verbOf == p.text.constData() ? p.verb : VerbOf(p.text);
        if (!sqlite3_stmt_readonly(p.st) || verb != Verb::Select)
            endSchemaHold();
        {
            qsizetype pos = 0, len = 0;
            if (const std::vector<Bind> *binds = batch.binds(k, &pos, &len)) {
                if (pos != shapedAt) {
                    pieceShape = shapeOf(sql.mid(pos, len));
                    shapedAt = pos;
                }
                bindShared(p.st, *binds, pieceShape, boundTexts);
                gSharedRuns.fetch_add(1, std::memory_order_relaxed);
            }
        }
        Rows rows;
        bool hasColumns = false;
        int rc = SQLITE_OK;
        // A new table's first number, written by the engine itself: the
        // session's @@IDENTITY stays what it was
        const bool counter = (verb == Verb::Insert && p.text.startsWith(QLatin1String("INSERT INTO sqlite_sequence ")))
                             || (verb == Verb::Update && p.text.startsWith(QLatin1String("UPDATE sqlite_sequence ")));
        const sqlite3_int64 identity = sqlite3_last_insert_rowid(db_);
        readRows(p.st, rows, hasColumns, f, rc);
        if (counter)
            sqlite3_set_last_insert_rowid(db_, identity);
        long changed = -1;  // the rows an UPDATE written again changed
        if (rc != SQLITE_DONE && verb == Verb::Update && (f.native == 2627 || f.native == 2601)) {
            char *expanded = sqlite3_expanded_sql(p.st);
            const QString text = expanded ? QString::fromUtf8(expanded) : QString();
            sqlite3_free(expanded);
            sqlite3_reset(p.st);
            Failure again;
            if (const auto n = text.isEmpty() ? std::nullopt : shiftKeys(text, again)) {
                rc = SQLITE_DONE;
                changed = *n;
            } else if (again.native) {
                f = again;
            }
        }
        const bool dml = verb == Verb::Insert || verb == Verb::Update || verb == Verb::Delete || verb == Verb::Replace
                         || verb == Verb::With;
        if (rc == SQLITE_DONE && dml && !counter && changed < 0)
            changed = sqlite3_changes(db_);
        if (rc == SQLITE_DONE && dml && !counter)
            total += changed;
        // what @@ROWCOUNT answers next: the rows changed, or read (below)
        rowCount_ = rc == SQLITE_DONE && dml && !counter ? changed : 0;
        if (rowCount_ > 0 && !counter && (verb == Verb::Insert || verb == Verb::Replace))
            inserted_ = numbersRows(batch.table(k));
        const QString ranText = p.text;
        release(p.text, p.st);
        p.st = nullptr;
        p.text = QString();
        if (rc != SQLITE_DONE) {
            if (verb == Verb::Insert && !counter && f.terminatesStatement)
                keepFailedIdentity(batch.table(k), identity);
            addFailure(f);
            if (!f.terminatesStatement) {
                releaseAll(k + 1);
                goto done;
            }
            continue;
        }
        if (hasColumns) {
            if (settings_.rowCount > 0 && rows.rows.size() > size_t(settings_.rowCount))
                rows.rows.resize(size_t(settings_.rowCount));  // SET ROWCOUNT: the first rows only
            rowCount_ = qint64(rows.rows.size());
            rows.table = editTable(batch.table(k));
            if (all)
                all->push_back(rows);
            last = std::move(rows);
        }
        if (verb == Verb::Create || verb == Verb::Alter || verb == Verb::Drop)
            afterDdl(ranText);
    }
done:
    if (affected)
        *affected = total;
    if (errors.Count() > errorsBefore) {
        const ado::Error &first = errors.Item(errorsBefore);
        throw vb::Error(first.Number, first.Description, first.Source, first.NativeError, first.SQLState);
    }
    // The reads a save repeats are an article's or a balance's few rows; a
    // result of thousands (a long request's lines) is read once, and a copy
    // kept beside the caller's would double it.
    if (memoScopes_ > 0 && schemaHeld_ && rowLimit_ == 0 && last && last->rows.size() <= 1000 && batch.size() == 1
        && batch.kind(0) == tsql::Kind::Query && VerbOf(sql) == Verb::Select && Repeatable(sql))
        memo_.emplace(sql, *last);  // a long import keeps its last reads only
    if (memo_.size() > 4000)
        memo_.clear();
    return last;
}

} // namespace ado::sqlite
