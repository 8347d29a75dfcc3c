// The ADO-shaped objects: connection, recordset with a client-side cursor,
// fields, command. The dialect and the storage live in the engines
// (ado/sqlite, AdoOdbc.cpp) behind ado::Engine.
//
// Errors, as ADO shows them to the program:
// - every provider error of a call lands in Connection::Errors(); a call that
//   produces no error leaves the collection as it was, a call that produces
//   errors replaces it;
// - a call that produced any provider error raises vb::Error with E_FAIL and
//   the first error's native number, after every statement of the batch that
//   could run has run (statement-terminating errors such as 2627 let the rest
//   of the batch run; parse errors stop everything before anything runs). So
//   code under an error trap sees the raise and code that reads Errors after
//   the call sees every entry.
#include "ado/AdoEngine.h"
#include "ado/ReadOnly.h"
#include "ado/ReadScope.h"

#include <algorithm>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

namespace ado {

namespace {

const QString kSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");

bool SameValue(const QVariant &a, const QVariant &b)
{
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb;
    if (a.metaType() == b.metaType())
        return a == b;
    return a.toString() == b.toString();
}

std::atomic<int> gLostCalls{0};
std::atomic<int> gLostOpens{0};

std::map<QString, Procedure> &Procedures()
{
    static std::map<QString, Procedure> p;
    return p;
}

} // namespace

// ---------------------------------------------------------------- helpers

QString ConnectionValue(const QString &value)
{
    static const QString special = QStringLiteral(";={}\"'");
    const bool plain = value.trimmed() == value
                       && std::none_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); });
    if (plain)
        return value;
    return QLatin1Char('{') + QString(value).replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}');
}

ConnectionInfo ConnectionInfo::Parse(const QString &connectionString)
{
    ConnectionInfo c;
    c.text = connectionString;
    // key=value pairs separated by ";"; a value may be enclosed in {} or quotes.
    int i = 0;
    const int n = int(connectionString.size());
    while (i < n) {
        int eq = int(connectionString.indexOf(QLatin1Char('='), i));
        int semi = int(connectionString.indexOf(QLatin1Char(';'), i));
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = connectionString.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        while (j < n && connectionString[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && (connectionString[j] == QLatin1Char('{') || connectionString[j] == QLatin1Char('"'))) {
            // A doubled closing mark inside stands for the mark itself.
            const QChar close = connectionString[j] == QLatin1Char('{') ? QLatin1Char('}') : QLatin1Char('"');
            int k = j + 1;
            for (; k < n; ++k) {
                if (connectionString[k] != close) {
                    value += connectionString[k];
                } else if (k + 1 < n && connectionString[k + 1] == close) {
                    value += close;
                    ++k;
                } else {
                    break;
                }
            }
            semi = int(connectionString.indexOf(QLatin1Char(';'), k));
            i = semi < 0 ? n : semi + 1;
        } else {
            semi = int(connectionString.indexOf(QLatin1Char(';'), j));
            value = connectionString.mid(j, (semi < 0 ? n : semi) - j).trimmed();
            i = semi < 0 ? n : semi + 1;
        }
        if (!key.isEmpty())
            c.values.insert(key, value);
    }
    auto get = [&](std::initializer_list<const char *> keys) {
        for (const char *k : keys) {
            auto it = c.values.constFind(QString::fromLatin1(k));
            if (it != c.values.constEnd())
                return it.value();
        }
        return QString();
    };
    c.provider = get({"provider"});
    c.server = get({"server", "data source", "address", "addr", "network address"});
    c.database = get({"database", "initial catalog"});
    c.user = get({"uid", "user id", "user"});
    c.password = get({"pwd", "password"});
    c.driver = get({"driver"});
    c.dsn = get({"dsn"});
    return c;
}

bool ConnectionInfo::isEmbedded() const
{
    if (isRawOdbc())
        return false;
    const QString s = server.trimmed();
    return s.compare(QLatin1String("EMBEBIDO"), Qt::CaseInsensitive) == 0
           || s.startsWith(QLatin1String("EMBEBIDO."), Qt::CaseInsensitive);
}

QString ConnectionInfo::embeddedSubfolder() const
{
    const QString s = server.trimmed();
    return s.size() > 9 ? s.mid(9) : QString();
}

bool ConnectionInfo::isRawOdbc() const
{
    return !driver.isEmpty() || !dsn.isEmpty();
}

bool ConnectionInfo::isOracle() const
{
    return server.trimmed().startsWith(QLatin1Char('#')) || provider.startsWith(QLatin1String("OraOLEDB"), Qt::CaseInsensitive);
}

ado::Error ProviderError(long native, const QString &description, const QString &sqlState, const QString &source)
{
    ado::Error e;
    e.Number = vb::ErrProvider;
    e.NativeError = native;
    e.Description = description;
    e.SQLState = sqlState;
    e.Source = source.isEmpty() ? kSource : source;
    return e;
}

vb::Error Raise(ado::Errors &errors, const ado::Error &e)
{
    errors.Add(e);
    return vb::Error(e.Number, e.Description, e.Source, e.NativeError, e.SQLState);
}

int AdoTypeFromDeclared(const QString &declared, long *size, int *precision, int *scale)
{
    QString d = declared.trimmed().toLower();
    long sz = 0;
    int prec = 0, sc = 0;
    QString base = d;
    QList<long> args;
    const int paren = int(d.indexOf(QLatin1Char('(')));
    if (paren >= 0) {
        base = d.left(paren).trimmed();
        const int close = int(d.indexOf(QLatin1Char(')'), paren));
        const QStringList parts = d.mid(paren + 1, (close < 0 ? d.size() : close) - paren - 1).split(QLatin1Char(','));
        for (const QString &p : parts) {
            bool ok = false;
            long v = p.trimmed().toLong(&ok);
            args << (ok ? v : (p.trimmed() == QLatin1String("max") ? 2147483647L : 0L));
        }
    }
    // "varchar(10) collate suite" and similar: keep the first word only.
    base = base.section(QLatin1Char(' '), 0, 0);
    int type;
    if (base == QLatin1String("varchar")) {
        type = adVarChar;
        sz = args.isEmpty() ? 1 : args[0];
        if (sz >= 2147483647L)
            type = adLongVarChar;
    } else if (base == QLatin1String("nvarchar")) {
        type = adVarWChar;
        sz = args.isEmpty() ? 1 : args[0];
        if (sz >= 2147483647L)
            type = adLongVarWChar;
    } else if (base == QLatin1String("char") || base == QLatin1String("character")) {
        type = adChar;
        sz = args.isEmpty() ? 1 : args[0];
    } else if (base == QLatin1String("nchar")) {
        type = adWChar;
        sz = args.isEmpty() ? 1 : args[0];
    } else if (base == QLatin1String("text") || base == QLatin1String("clob")) {
        type = adLongVarChar;
        sz = 2147483647L;
    } else if (base == QLatin1String("ntext")) {
        type = adLongVarWChar;
        sz = 1073741823L;
    } else if (base == QLatin1String("int") || base == QLatin1String("integer")) {
        type = adInteger;
        sz = 4;
        prec = 10;
    } else if (base == QLatin1String("smallint")) {
        type = adSmallInt;
        sz = 2;
        prec = 5;
    } else if (base == QLatin1String("tinyint")) {
        type = 17;  // adUnsignedTinyInt
        sz = 1;
        prec = 3;
    } else if (base == QLatin1String("bigint")) {
        type = adBigInt;
        sz = 8;
        prec = 19;
    } else if (base == QLatin1String("bit") || base == QLatin1String("boolean")) {
        type = adBoolean;
        sz = 2;
    } else if (base == QLatin1String("float") || base == QLatin1String("double")) {
        type = adDouble;
        sz = 8;
        prec = 15;
    } else if (base == QLatin1String("real")) {
        type = adSingle;
        sz = 4;
        prec = 7;
    } else if (base == QLatin1String("money") || base == QLatin1String("smallmoney")) {
        type = adCurrency;
        sz = 8;
        prec = 19;
        sc = 4;
    } else if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        type = adNumeric;
        sz = 19;
        prec = args.isEmpty() ? 18 : int(args[0]);
        sc = args.size() > 1 ? int(args[1]) : 0;
    } else if (base == QLatin1String("datetime") || base == QLatin1String("smalldatetime")
               || base == QLatin1String("datetime2") || base == QLatin1String("timestamp")) {
        type = adDBTimeStamp;
        sz = 16;
    } else if (base == QLatin1String("date")) {
        type = adDBDate;
        sz = 6;
    } else if (base == QLatin1String("time")) {
        type = adDBTime;
        sz = 6;
    } else if (base == QLatin1String("image") || base == QLatin1String("blob")) {
        type = adLongVarBinary;
        sz = 2147483647L;
    } else if (base == QLatin1String("varbinary")) {
        type = adVarBinary;
        sz = args.isEmpty() ? 1 : args[0];
    } else if (base == QLatin1String("binary")) {
        type = adBinary;
        sz = args.isEmpty() ? 1 : args[0];
    } else if (base == QLatin1String("uniqueidentifier")) {
        type = adGUID;
        sz = 16;
    } else if (base.contains(QLatin1String("int"))) {
        type = adInteger;
        sz = 4;
    } else if (base.contains(QLatin1String("char")) || base.contains(QLatin1String("text"))) {
        type = adVarChar;
        sz = args.isEmpty() ? 8000 : args[0];
    } else if (base.contains(QLatin1String("real")) || base.contains(QLatin1String("floa"))
               || base.contains(QLatin1String("doub"))) {
        type = adDouble;
        sz = 8;
    } else if (base.isEmpty()) {
        type = adVarChar;
        sz = 8000;
    } else {
        type = adNumeric;
        sz = 19;
        prec = 18;
    }
    if (size)
        *size = sz;
    if (precision)
        *precision = prec;
    if (scale)
        *scale = sc;
    return type;
}

bool IsDateType(int t)
{
    return t == adDate || t == adDBDate || t == adDBTime || t == adDBTimeStamp || t == 64 || t == 137;
}

void SimulateLostLink(int calls, int opens)
{
    gLostCalls = calls;
    gLostOpens = opens;
}

static bool take(std::atomic<int> &c)
{
    int v = c.load();
    while (v > 0) {
        if (c.compare_exchange_weak(v, v - 1))
            return true;
    }
    return false;
}

bool TakeLostLinkCall() { return take(gLostCalls); }
bool TakeLostLinkOpen() { return take(gLostOpens); }

ado::Error LostLinkError()
{
    return ProviderError(11, QStringLiteral("[DBNETLIB][ConnectionWrite (send()).]General network error. Check your network documentation."),
                         QStringLiteral("08S01"));
}

void RegisterProcedure(const QString &name, Procedure proc)
{
    Procedures()[name.trimmed().toLower()] = std::move(proc);
}

const Procedure *FindProcedure(const QString &name)
{
    QString n = name.trimmed().toLower();
    if (n.startsWith(QLatin1String("dbo.")))
        n = n.mid(4);
    auto it = Procedures().find(n);
    return it == Procedures().end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- Connection

// Without TZ the C library looks at /etc/localtime again for every local
// time conversion, which makes each date value read cost a file lookup. The
// zone is the same; only changes of the system zone during a run go unseen.
static void SettleTimeZone()
{
    static const bool done = [] {
        if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
            qputenv("TZ", ":/etc/localtime");
        return true;
    }();
    (void)done;
}

Connection::Connection()
{
    SettleTimeZone();
}
Connection::~Connection()
{
    try {
        Close();
    } catch (...) {
    }
}

void Connection::Open(const QString &connectionString, const QString &user, const QString &password)
{
    if (engine_)
        throw vb::Error(vb::ErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."),
                        QStringLiteral("ADODB.Connection"));
    const QString text = connectionString.isEmpty() ? ConnectionString : connectionString;
    ConnectionInfo info = ConnectionInfo::Parse(text);
    if (!user.isEmpty())
        info.user = user;
    if (!password.isEmpty())
        info.password = password;
    ado::Errors local;
    std::unique_ptr<Engine> engine = info.isEmbedded() ? MakeSqliteEngine() : MakeOdbcEngine();
    try {
        if (!engine)
            throw Raise(local, ProviderError(0, QStringLiteral("Provider cannot be found. It may not be properly installed."),
                                             QString(), QStringLiteral("ADODB.Connection")));
        if (TakeLostLinkOpen()) {
            ado::Error e = ProviderError(17, QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."),
                                         QStringLiteral("08001"));
            throw Raise(local, e);
        }
        engine->open(info, local);
    } catch (const vb::Error &) {
        errors_ = local;
        throw;
    }
    if (local.Count())
        errors_ = local;
    engine_ = std::move(engine);
    ConnectionString = text;
    defaultDatabase_ = engine_->currentDatabase();
}

void Connection::Close()
{
    // Closing a closed connection does nothing: ADO raises 3704 there, and every
    // caller of the suite passes that error over and goes on.
    if (!engine_)
        return;
    engine_->close();
    engine_.reset();
}

ReadScope::ReadScope(Connection &cnn, bool remember) : cnn_(cnn), engine_(cnn.engine()), memos_(remember ? 1 : 0)
{
    if (engine_)
        engine_->addReadScope(1, memos_);
}

ReadScope::~ReadScope()
{
    if (engine_ && cnn_.engine() == engine_)
        engine_->addReadScope(-1, -memos_);
}

void Connection::ReleaseMemory()
{
    if (engine_)
        engine_->releaseMemory();
}

int Connection::State() const
{
    return engine_ ? adStateOpen : adStateClosed;
}

static Engine &Require(Engine *e)
{
    if (!e)
        throw vb::Error(3709, QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."),
                        QStringLiteral("ADODB.Connection"));
    return *e;
}

std::shared_ptr<Recordset> Connection::Execute(const QString &sql, long *recordsAffected)
{
    Engine &eng = Require(engine_.get());
    ado::Errors local;
    std::optional<Rows> rows;
    try {
        if (TakeLostLinkCall()) {
            throw Raise(local, LostLinkError());
        }
        rows = eng.execute(sql, recordsAffected, local);
    } catch (const vb::Error &) {
        if (local.Count())
            errors_ = local;
        throw;
    }
    if (local.Count())
        errors_ = local;
    auto rs = std::make_shared<Recordset>();
    rs->Source = sql;
    if (rows) {
        rs->data().result = std::move(*rows);
        rs->OpenOnData(this, adLockReadOnly);
    } else {
        rs->ActiveConnection = this;
    }
    return rs;
}

std::vector<std::shared_ptr<Recordset>> Connection::ExecuteAll(const QString &sql, long *recordsAffected)
{
    Engine &eng = Require(engine_.get());
    ado::Errors local;
    std::vector<Rows> all;
    std::vector<std::shared_ptr<Recordset>> out;
    try {
        if (TakeLostLinkCall())
            throw Raise(local, LostLinkError());
        eng.execute(sql, recordsAffected, local, &all);
    } catch (const vb::Error &) {
        // Provider errors are in Errors(); the result sets made before them are handed back.
    }
    if (local.Count())
        errors_ = local;
    for (Rows &r : all) {
        auto rs = std::make_shared<Recordset>();
        rs->data().result = std::move(r);
        rs->OpenOnData(this, adLockReadOnly);
        out.push_back(rs);
    }
    return out;
}

QString Connection::DefaultDatabase() const
{
    return engine_ ? engine_->currentDatabase() : defaultDatabase_;
}

void Connection::SetDefaultDatabase(const QString &db)
{
    defaultDatabase_ = db;
    if (!engine_)
        return;
    ado::Errors local;
    try {
        engine_->useDatabase(db, local);
    } catch (const vb::Error &) {
        errors_ = local;
        throw;
    }
}

QString Connection::Provider() const
{
    return engine_ ? engine_->provider() : QStringLiteral("SQLOLEDB");
}

long Connection::BeginTrans()
{
    Engine &eng = Require(engine_.get());
    ado::Errors local;
    try {
        return eng.beginTrans(local);
    } catch (const vb::Error &) {
        errors_ = local;
        throw;
    }
}

void Connection::CommitTrans()
{
    Engine &eng = Require(engine_.get());
    ado::Errors local;
    try {
        eng.commitTrans(local);
    } catch (const vb::Error &) {
        errors_ = local;
        throw;
    }
}

void Connection::RollbackTrans()
{
    Engine &eng = Require(engine_.get());
    ado::Errors local;
    try {
        eng.rollbackTrans(local);
    } catch (const vb::Error &) {
        errors_ = local;
        throw;
    }
}

std::optional<bool> IsReadOnly(Connection &cnn, const QString &sql)
{
    if (!cnn.engine())
        return std::nullopt;
    return cnn.engine()->readOnly(sql);
}

std::shared_ptr<Recordset> Connection::OpenSchema(int schema, const QVariantList &criteria)
{
    Engine &eng = Require(engine_.get());
    ado::Errors local;
    Rows rows;
    try {
        rows = eng.openSchema(schema, criteria, local);
    } catch (const vb::Error &) {
        errors_ = local;
        throw;
    }
    auto rs = std::make_shared<Recordset>();
    rs->data().result = std::move(rows);
    rs->OpenOnData(this, adLockReadOnly);
    return rs;
}

// ---------------------------------------------------------------- Fields

int Fields::IndexOf(const QString &name) const
{
    // Every field read by name passes here: ASCII names are compared with a
    // plain fold, anything else with Qt's.
    auto same = [&name](const QString &other) {
        if (other.size() != name.size())
            return false;
        for (qsizetype k = 0; k < name.size(); ++k) {
            char16_t a = name[k].unicode(), b = other[k].unicode();
            if (a >= 0x80 || b >= 0x80)
                return other.compare(name, Qt::CaseInsensitive) == 0;
            if (a >= u'A' && a <= u'Z')
                a += 32;
            if (b >= u'A' && b <= u'Z')
                b += 32;
            if (a != b)
                return false;
        }
        return true;
    };
    for (size_t i = 0; i < list_.size(); ++i)
        if (same(list_[i].Name))
            return int(i);
    return -1;
}

static void RaiseUnknownField(const QString &name)
{
    throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."),
                    QStringLiteral("ADODB.Fields"));
    (void)name;
}

Field &Fields::Item(int index)
{
    if (index < 0 || size_t(index) >= list_.size())
        RaiseUnknownField(QString::number(index));
    return list_[size_t(index)];
}

Field &Fields::Item(const QString &name)
{
    const int i = IndexOf(name);
    if (i < 0)
        RaiseUnknownField(name);
    return list_[size_t(i)];
}

const Field &Fields::Item(int index) const
{
    return const_cast<Fields *>(this)->Item(index);
}

const Field &Fields::Item(const QString &name) const
{
    return const_cast<Fields *>(this)->Item(name);
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() : d_(std::make_unique<Data>()) {}
Recordset::~Recordset() = default;

Recordset::Data &Recordset::data() { return *d_; }
const Recordset::Data &Recordset::data() const { return *d_; }

void Recordset::OpenOnData(Connection *cnn, int lockType)
{
    ActiveConnection = cnn;
    LockType = lockType;
    open_ = true;
    Data &d = *d_;
    d.fields.list().clear();
    d.fields.list().reserve(size_t(d.result.columns.size()));
    for (const Column &c : std::as_const(d.result.columns)) {
        Field &f = d.fields.list().emplace_back();
        f.Name = c.name;
        f.Type = c.type;
        f.DefinedSize = c.definedSize;
        f.Precision = c.precision;
        f.NumericScale = c.scale;
    }
    d.pos = d.result.rows.empty() ? 0 : 0;
    d.editMode = 0;
    syncFields();
}

void Recordset::Open(const QString &source, Connection &cnn, int cursorType, int lockType, int options)
{
    if (open_)
        throw vb::Error(vb::ErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."),
                        QStringLiteral("ADODB.Recordset"));
    Engine &eng = Require(cnn.engine());
    Source = source;
    CursorType = cursorType;
    QString sql = source;
    if (options == 2 /* adCmdTable */)
        sql = QStringLiteral("SELECT * FROM ") + source;
    ado::Errors local;
    std::optional<Rows> rows;
    try {
        if (TakeLostLinkCall())
            throw Raise(local, LostLinkError());
        struct Limite {
            Engine &e;
            long antes;
            ~Limite() { e.swapRowLimit(antes); }
        } limite{eng, eng.swapRowLimit(std::max(MaxRecords, 0L))};
        rows = eng.execute(sql, nullptr, local);
    } catch (const vb::Error &) {
        if (local.Count())
            cnn.Errors() = local;
        throw;
    }
    if (rows && MaxRecords > 0 && rows->rows.size() > size_t(MaxRecords))
        rows->rows.resize(size_t(MaxRecords));
    if (local.Count())
        cnn.Errors() = local;
    ActiveConnection = &cnn;
    if (!rows) {
        // A statement without rows leaves the recordset closed, as ADO does.
        open_ = false;
        return;
    }
    d_->result = std::move(*rows);
    OpenOnData(&cnn, lockType);
}

void Recordset::Close()
{
    if (!open_)
        throw vb::Error(vb::ErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                        QStringLiteral("ADODB.Recordset"));
    if (d_->editMode == 2)
        d_->editMode = 0;
    open_ = false;
    *d_ = Data();  // emptied in place: a record set closes after every read
}

static void RequireOpen(bool open)
{
    if (!open)
        throw vb::Error(vb::ErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                        QStringLiteral("ADODB.Recordset"));
}

static void RaiseNoCurrent()
{
    throw vb::Error(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."),
                    QStringLiteral("ADODB.Recordset"));
}

bool Recordset::BOF() const
{
    RequireOpen(open_);
    return d_->result.rows.empty() || d_->pos < 0;
}

bool Recordset::EOF_() const
{
    RequireOpen(open_);
    return d_->result.rows.empty() || d_->pos >= long(d_->result.rows.size());
}

// The current row as read (or as last saved), to see what the caller
// changed: the cursor's own row, blank while adding or off the rows.
static const std::vector<QVariant> *OriginalRow(const Recordset::Data &d)
{
    if (d.editMode == 2 || d.pos < 0 || d.pos >= long(d.result.rows.size()))
        return nullptr;
    return &d.result.rows[size_t(d.pos)];
}

static size_t OriginalSize(const Recordset::Data &d)
{
    const std::vector<QVariant> *row = OriginalRow(d);
    return row ? row->size() : d.fields.list().size();
}

static const QVariant &Original(const Recordset::Data &d, size_t i)
{
    static const QVariant blank;
    const std::vector<QVariant> *row = OriginalRow(d);
    return row && i < row->size() ? (*row)[i] : blank;
}

void Recordset::syncFields()
{
    Data &d = *d_;
    const long n = long(d.result.rows.size());
    auto &list = d.fields.list();
    if (d.pos >= 0 && d.pos < n) {
        const auto &row = d.result.rows[size_t(d.pos)];
        for (size_t i = 0; i < list.size() && i < row.size(); ++i)
            list[i].Value = row[i];
    } else {
        for (auto &f : list)
            f.Value = QVariant();
    }
}

// A pending change of the current row is saved before the cursor moves, as ADO does.
static bool HasChanges(const Recordset::Data &d)
{
    if (d.editMode == 2)
        return true;
    const auto &list = d.fields.list();
    for (size_t i = 0; i < list.size() && i < OriginalSize(d); ++i)
        if (!SameValue(list[i].Value, Original(d, i)))
            return true;
    return false;
}

int Recordset::EditMode() const
{
    if (!open_)
        return 0;
    if (d_->editMode == 2)
        return 2;
    return HasChanges(*d_) ? 1 : 0;
}

static void SaveBeforeMove(Recordset &rs)
{
    if (rs.LockType != adLockReadOnly && rs.EditMode() != 0)
        rs.Update();
}

void Recordset::MoveFirst()
{
    RequireOpen(open_);
    SaveBeforeMove(*this);
    if (d_->result.rows.empty())
        RaiseNoCurrent();
    d_->pos = 0;
    syncFields();
}

void Recordset::MoveLast()
{
    RequireOpen(open_);
    SaveBeforeMove(*this);
    if (d_->result.rows.empty())
        RaiseNoCurrent();
    d_->pos = long(d_->result.rows.size()) - 1;
    syncFields();
}

void Recordset::MoveNext()
{
    RequireOpen(open_);
    if (EOF_())
        RaiseNoCurrent();
    SaveBeforeMove(*this);
    ++d_->pos;
    syncFields();
}

void Recordset::MovePrevious()
{
    RequireOpen(open_);
    if (BOF())
        RaiseNoCurrent();
    SaveBeforeMove(*this);
    --d_->pos;
    syncFields();
}

void Recordset::Move(long n)
{
    RequireOpen(open_);
    SaveBeforeMove(*this);
    const long size = long(d_->result.rows.size());
    long p = d_->pos + n;
    if (p < -1 || p > size)
        RaiseNoCurrent();
    d_->pos = p;
    syncFields();
}

long Recordset::RecordCount() const
{
    RequireOpen(open_);
    return long(d_->result.rows.size());
}

long Recordset::AbsolutePosition() const
{
    RequireOpen(open_);
    const long n = long(d_->result.rows.size());
    if (d_->pos < 0 || d_->pos >= n)
        return -1;
    return d_->pos + 1;
}

void Recordset::SetAbsolutePosition(long pos)
{
    RequireOpen(open_);
    const long n = long(d_->result.rows.size());
    if (pos < 1 || pos > n)
        RaiseNoCurrent();
    SaveBeforeMove(*this);
    d_->pos = pos - 1;
    syncFields();
}

ado::Fields &Recordset::Fields() { return d_->fields; }
const ado::Fields &Recordset::Fields() const { return d_->fields; }

// The single base table that editing writes to.
static QString EditTable(const Recordset::Data &d)
{
    if (!d.result.table.isEmpty())
        return d.result.table;
    QString t;
    for (const Column &c : std::as_const(d.result.columns)) {
        if (c.baseTable.isEmpty())
            continue;
        if (t.isEmpty())
            t = c.baseTable;
        else if (t.compare(c.baseTable, Qt::CaseInsensitive) != 0)
            return QString();
    }
    return t;
}

static void RaiseNotUpdatable()
{
    throw vb::Error(3251, QStringLiteral("Current Recordset does not support updating. This may be a limitation of the provider, or of the selected locktype."),
                    QStringLiteral("ADODB.Recordset"));
}

void Recordset::AddNew()
{
    RequireOpen(open_);
    if (LockType == adLockReadOnly || LockType == adLockUnspecified || EditTable(*d_).isEmpty() || !ActiveConnection)
        RaiseNotUpdatable();
    SaveBeforeMove(*this);
    d_->editMode = 2;
    for (auto &f : d_->fields.list())
        f.Value = QVariant();
}

void Recordset::CancelUpdate()
{
    RequireOpen(open_);
    if (d_->editMode == 2) {
        d_->editMode = 0;
        if (d_->pos >= long(d_->result.rows.size()) && !d_->result.rows.empty())
            d_->pos = long(d_->result.rows.size()) - 1;
    }
    syncFields();
}

// Column name in the base table for field i (empty: not writable).
static QString BaseName(const Column &c)
{
    if (c.baseTable.isEmpty() && c.baseColumn.isEmpty())
        return QString();
    return c.baseColumn.isEmpty() ? c.name : c.baseColumn;
}

// WHERE clause that finds the current row: its key when every key column is
// in the result, else every original column value.
static QString RowCriteria(Engine &eng, const Recordset::Data &d, const QString &table, QVariantList &params)
{
    const QStringList keys = eng.keyColumns(table);
    QStringList terms;
    bool haveKeys = !keys.isEmpty();
    std::vector<int> keyIdx;
    for (const QString &k : keys) {
        int found = -1;
        for (size_t i = 0; i < size_t(d.result.columns.size()); ++i)
            if (BaseName(std::as_const(d.result.columns)[i]).compare(k, Qt::CaseInsensitive) == 0) {
                found = int(i);
                break;
            }
        if (found < 0) {
            haveKeys = false;
            break;
        }
        keyIdx.push_back(found);
    }
    std::vector<int> idx;
    if (haveKeys) {
        idx = keyIdx;
    } else {
        for (size_t i = 0; i < size_t(d.result.columns.size()); ++i) {
            const Column &c = std::as_const(d.result.columns)[i];
            if (BaseName(c).isEmpty() || c.type == adLongVarBinary || c.type == adLongVarChar || c.type == adLongVarWChar)
                continue;
            idx.push_back(int(i));
        }
    }
    for (int i : idx) {
        const QString name = eng.quoteName(BaseName(std::as_const(d.result.columns)[size_t(i)]));
        const QVariant &v = Original(d, size_t(i));
        if (!v.isValid() || v.isNull()) {
            terms << name + QStringLiteral(" IS NULL");
        } else {
            terms << name + QStringLiteral(" = ?");
            params << v;
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

namespace {

// A value the record set stores: money and smallmoney keep four decimals, as
// the server stores them (1.23456 is 1.2346).
QVariant StoredValue(const Column &c, const QVariant &v)
{
    if (c.type != adCurrency || v.isNull())
        return v;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QVariant(std::round(d * 10000.0) / 10000.0) : v;
}

} // namespace

void Recordset::Update()
{
    RequireOpen(open_);
    Data &d = *d_;
    const QString table = EditTable(d);
    if (LockType == adLockReadOnly || table.isEmpty() || !ActiveConnection)
        RaiseNotUpdatable();
    Engine &eng = Require(ActiveConnection->engine());
    auto &list = d.fields.list();
    ado::Errors local;
    try {
        if (d.editMode == 2) {
            QStringList names, marks;
            QVariantList params;
            for (size_t i = 0; i < list.size(); ++i) {
                const Column &c = std::as_const(d.result.columns)[i];
                const QString base = BaseName(c);
                if (base.isEmpty() || c.identity)
                    continue;
                // first of duplicated names only
                bool dup = false;
                for (size_t j = 0; j < i; ++j)
                    if (BaseName(std::as_const(d.result.columns)[j]).compare(base, Qt::CaseInsensitive) == 0)
                        dup = true;
                if (dup)
                    continue;
                const QVariant &v = list[i].Value;
                if (!v.isValid() || v.isNull())
                    continue;
                names << eng.quoteName(base);
                marks << QStringLiteral("?");
                params << StoredValue(c, v);
            }
            QString sql = QStringLiteral("INSERT INTO ") + eng.quoteName(table);
            if (names.isEmpty())
                sql += QStringLiteral(" DEFAULT VALUES");
            else
                sql += QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                       + marks.join(QLatin1Char(',')) + QLatin1Char(')');
            long affected = 0;
            eng.runNative(sql, params, &affected, local);
            std::vector<QVariant> row(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                row[i] = list[i].Value;
            if (auto back = eng.insertedRow(table, local); back && !back->rows.empty()) {
                const auto &r = back->rows.front();
                for (size_t i = 0; i < list.size(); ++i) {
                    const QString base = BaseName(std::as_const(d.result.columns)[i]);
                    if (base.isEmpty())
                        continue;
                    for (size_t j = 0; j < size_t(back->columns.size()); ++j)
                        if (back->columns[j].name.compare(base, Qt::CaseInsensitive) == 0) {
                            row[i] = r[j];
                            break;
                        }
                }
            }
            d.result.rows.push_back(row);
            d.pos = long(d.result.rows.size()) - 1;
            d.editMode = 0;
            syncFields();
        } else {
            QStringList sets;
            QVariantList params;
            std::vector<size_t> changed;
            for (size_t i = 0; i < list.size() && i < OriginalSize(d); ++i) {
                if (SameValue(list[i].Value, Original(d, i)))
                    continue;
                const QString base = BaseName(std::as_const(d.result.columns)[i]);
                if (base.isEmpty())
                    continue;
                sets << eng.quoteName(base) + QStringLiteral(" = ?");
                params << StoredValue(std::as_const(d.result.columns)[i], list[i].Value);
                changed.push_back(i);
            }
            if (sets.isEmpty())
                return;
            const QString where = RowCriteria(eng, d, table, params);
            QString sql = QStringLiteral("UPDATE ") + eng.quoteName(table) + QStringLiteral(" SET ")
                          + sets.join(QStringLiteral(", "));
            if (!where.isEmpty())
                sql += QStringLiteral(" WHERE ") + where;
            long affected = 0;
            eng.runNative(sql, params, &affected, local);
            if (affected == 0) {
                throw Raise(local, ProviderError(0, QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."),
                                                 QString(), QStringLiteral("Microsoft Cursor Engine")));
            }
            auto &row = d.result.rows[size_t(d.pos)];
            for (size_t i : changed)
                row[i] = list[i].Value;
        }
    } catch (const vb::Error &) {
        if (local.Count())
            ActiveConnection->Errors() = local;
        throw;
    }
}

void Recordset::Delete()
{
    RequireOpen(open_);
    Data &d = *d_;
    const QString table = EditTable(d);
    if (LockType == adLockReadOnly || table.isEmpty() || !ActiveConnection)
        RaiseNotUpdatable();
    if (d.editMode == 2) {
        CancelUpdate();
        return;
    }
    if (d.pos < 0 || d.pos >= long(d.result.rows.size()))
        RaiseNoCurrent();
    Engine &eng = Require(ActiveConnection->engine());
    ado::Errors local;
    try {
        QVariantList params;
        const QString where = RowCriteria(eng, d, table, params);
        QString sql = QStringLiteral("DELETE FROM ") + eng.quoteName(table);
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        long affected = 0;
        eng.runNative(sql, params, &affected, local);
    } catch (const vb::Error &) {
        if (local.Count())
            ActiveConnection->Errors() = local;
        throw;
    }
    // The row leaves the cursor; the position stays just before the next row so
    // the usual "Delete, MoveNext" loop visits every row.
    d.result.rows.erase(d.result.rows.begin() + d.pos);
    --d.pos;
    syncFields();
}

// ---------------------------------------------------------------- Command

Parameter &Command::CreateParameter(const QString &name, int type, int direction, long size, const QVariant &value)
{
    Parameter p;
    p.Name = name;
    p.Type = type;
    p.Direction = direction;
    p.Size = size;
    p.Value = value;
    Parameters.push_back(p);
    return Parameters.back();
}

Parameter &Command::Param(const QString &name)
{
    for (auto &p : Parameters)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."),
                    QStringLiteral("ADODB.Parameters"));
}

// A literal of the dialect for a parameter value (quotes doubled).
static QString Literal(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + QLatin1Char('\'');
    case QMetaType::QDate:
        return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('\'');
    default:
        break;
    }
    QString s = v.toString();
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

std::shared_ptr<Recordset> Command::Execute(long *recordsAffected)
{
    if (!ActiveConnection)
        throw vb::Error(3709, QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."),
                        QStringLiteral("ADODB.Command"));
    Connection &cnn = *ActiveConnection;
    if (CommandType == adCmdStoredProc) {
        Engine &eng = Require(cnn.engine());
        ado::Errors local;
        try {
            if (TakeLostLinkCall())
                throw Raise(local, LostLinkError());
            auto rs = eng.callProcedure(cnn, CommandText, Parameters, local);
            if (local.Count())
                cnn.Errors() = local;
            return rs ? rs : std::make_shared<Recordset>();
        } catch (const vb::Error &) {
            if (local.Count())
                cnn.Errors() = local;
            throw;
        }
    }
    // Text with "?" markers: values go in as literals, outside quotes only.
    QString sql;
    size_t next = 0;
    bool inQuote = false;
    for (QChar c : CommandText) {
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (c == QLatin1Char('?') && !inQuote && next < Parameters.size()) {
            sql += Literal(Parameters[next++].Value);
            continue;
        }
        sql += c;
    }
    return cnn.Execute(sql, recordsAffected);
}

namespace {
FileChangedHandler &FileChangedHook()
{
    static FileChangedHandler hook;
    return hook;
}
} // namespace

void SetFileChangedHandler(FileChangedHandler handler)
{
    FileChangedHook() = std::move(handler);
}

void NotifyFileChanged(const QString &database, const QString &file)
{
    if (const FileChangedHandler &hook = FileChangedHook())
        hook(database, file);
}

namespace {
ReadOnlyHandler &ReadOnlyHook()
{
    static ReadOnlyHandler hook;
    return hook;
}
} // namespace

void SetReadOnlyHandler(ReadOnlyHandler handler)
{
    ReadOnlyHook() = std::move(handler);
}

namespace {
QSet<QString> &ReadOnlyDatabases()
{
    static QSet<QString> names;
    return names;
}
} // namespace

void NotifyReadOnly(const QString &database, const ReadOnlyState &state)
{
    if (state.readOnly)
        ReadOnlyDatabases().insert(database.toUpper());
    else
        ReadOnlyDatabases().remove(database.toUpper());
    if (const ReadOnlyHandler &hook = ReadOnlyHook())
        hook(database, state);
}

bool IsReadOnlyDatabase(const QString &database)
{
    return ReadOnlyDatabases().contains(database.trimmed().toUpper());
}

void ForgetReadOnlyDatabase(const QString &database)
{
    ReadOnlyDatabases().remove(database.trimmed().toUpper());
}

namespace {
OpeningProgressHandler &OpeningProgressHook()
{
    static OpeningProgressHandler hook;
    return hook;
}
} // namespace

void SetOpeningProgressHandler(OpeningProgressHandler handler)
{
    OpeningProgressHook() = std::move(handler);
}

void NotifyOpeningProgress(const QString &database, int percent)
{
    if (const OpeningProgressHandler &hook = OpeningProgressHook())
        hook(database, percent);
}

} // namespace ado
