#pragma once
// ADO-shaped database layer. Callers write the suite's SQL Server dialect;
// the engine behind a Connection adapts it (embedded SQLite) or sends it as
// it stands (ODBC). Errors raised by calls are vb::Error with the provider's
// native number; every provider error also lands in Connection::Errors().
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace ado {

enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocation { adUseServer = 2, adUseClient = 3 };
enum CursorType { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum IsolationLevel { adXactReadUncommitted = 256, adXactReadCommitted = 4096, adXactCursorStability = 4096,
                      adXactRepeatableRead = 65536, adXactSerializable = 1048576 };
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
// ADO field type numbers.
enum DataType {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6, adDate = 7,
    adBSTR = 8, adBoolean = 11, adVariant = 12, adDecimal = 14, adTinyInt = 16, adBigInt = 20,
    adGUID = 72, adBinary = 128, adChar = 129, adWChar = 130, adNumeric = 131, adDBDate = 133,
    adDBTime = 134, adDBTimeStamp = 135, adVarChar = 200, adLongVarChar = 201, adVarWChar = 202,
    adLongVarWChar = 203, adVarBinary = 204, adLongVarBinary = 205
};
enum ParameterDirection { adParamInput = 1, adParamOutput = 2, adParamInputOutput = 3, adParamReturnValue = 4 };
enum CommandType { adCmdText = 1, adCmdStoredProc = 4 };

// One provider error.
struct Error {
    long Number = 0;        // ADO/HRESULT number (E_FAIL for most provider errors)
    long NativeError = 0;   // the server's own number (2627, 547, 8152, ...)
    QString SQLState;
    QString Description;
    QString Source;
};

class Errors {
public:
    int Count() const { return int(items_.size()); }
    const Error &Item(int i) const { return items_.at(size_t(i)); }
    const Error &operator[](int i) const { return Item(i); }
    void Clear() { items_.clear(); }
    void Add(const Error &e) { items_.push_back(e); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Error> items_;
};

class Engine;
class Recordset;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens with an ADO connection string ("Provider=..;Server=..;Database=..;UId=..;Pwd=..").
    // Raises vb::Error (3705 when already open; the provider's error otherwise).
    void Open(const QString &connectionString = QString(), const QString &user = QString(),
              const QString &password = QString());
    void Close();
    int State() const;

    // Runs a batch of one or more statements. Returns the last result set of
    // the batch (closed recordset when none). Rows affected of the batch go to
    // *recordsAffected. Every provider error of the call goes to Errors() (a
    // call without errors leaves Errors() as it was). A call with any error
    // raises vb::Error (E_FAIL, the first error's native number) after every
    // statement that could run has run: a constraint error (2627, 2601, 547,
    // 515, 8152, followed by 3621) ends only its statement; a conversion error
    // or an unknown table ends the batch there; a parse or compile error runs
    // nothing. A lost link is native 11.
    std::shared_ptr<Recordset> Execute(const QString &sql, long *recordsAffected = nullptr);
    // As Execute, but hands back every result set of the batch in order and does
    // not raise for provider errors: they are in Errors() (the database tool).
    std::vector<std::shared_ptr<Recordset>> ExecuteAll(const QString &sql, long *recordsAffected = nullptr);

    QString ConnectionString;
    int CursorLocation = adUseServer;
    int CommandTimeout = 30;
    int ConnectionTimeout = 15;
    int IsolationLevel = adXactReadCommitted;
    QString DefaultDatabase() const;
    void SetDefaultDatabase(const QString &db);
    QString Provider() const;

    ado::Errors &Errors() { return errors_; }
    const ado::Errors &Errors() const { return errors_; }

    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE"/"VIEW").
    // adSchemaColumns (criteria {catalog, schema, table, column}): TABLE_NAME, COLUMN_NAME,
    // DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, ORDINAL_POSITION.
    std::shared_ptr<Recordset> OpenSchema(int schema, const QVariantList &criteria = {});

    Engine *engine() const { return engine_.get(); }

    // See Engine::releaseMemory: after a long job, before its freed memory
    // goes back to the system.
    void ReleaseMemory();

private:
    std::unique_ptr<Engine> engine_;
    ado::Errors errors_;
    QString defaultDatabase_;
};

class Field {
public:
    QString Name;
    int Type = adEmpty;
    long DefinedSize = 0;
    QVariant Value;  // null QVariant = database Null
    int Precision = 0;
    int NumericScale = 0;
    bool isNull() const { return Value.isNull(); }
};

class Fields {
public:
    int Count() const { return int(list_.size()); }
    // By index (0-based) or by name without regard to case (first of duplicates).
    // An unknown name raises vb::Error 3265.
    Field &Item(int index);
    Field &Item(const QString &name);
    const Field &Item(int index) const;
    const Field &Item(const QString &name) const;
    Field &operator[](int i) { return Item(i); }
    Field &operator[](const QString &n) { return Item(n); }
    Field &operator[](const char *n) { return Item(QString::fromUtf8(n)); }
    int IndexOf(const QString &name) const;  // -1 when missing
    std::vector<Field> &list() { return list_; }
    const std::vector<Field> &list() const { return list_; }

private:
    std::vector<Field> list_;
};

class Recordset {
public:
    Recordset();
    ~Recordset();

    // Opens a SELECT (or a batch whose last result set is taken) on the connection.
    // Client-side cursor: every row is read at open.
    void Open(const QString &source, Connection &cnn, int cursorType = adOpenForwardOnly,
              int lockType = adLockReadOnly, int options = adCmdText);
    void Close();
    int State() const { return open_ ? adStateOpen : adStateClosed; }

    bool BOF() const;
    bool EOF_() const;
    bool isEOF() const { return EOF_(); }
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(long n);
    long RecordCount() const;
    long AbsolutePosition() const;  // 1-based; -1 when before/after
    void SetAbsolutePosition(long pos);

    ado::Fields &Fields();
    const ado::Fields &Fields() const;
    QVariant Value(const QString &name) const { return Fields().Item(name).Value; }
    QVariant Value(int index) const { return Fields().Item(index).Value; }

    // Editing on a single-table SELECT (not read-only lock).
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const;  // 0 none, 1 in progress, 2 adding

    QString Source;
    int CursorLocation = adUseClient;
    int CursorType = adOpenForwardOnly;
    int LockType = adLockReadOnly;
    // The most rows Open reads, 0 for all: a caller that looks at the first
    // row only reads no more.
    long MaxRecords = 0;
    Connection *ActiveConnection = nullptr;

    // Used by engines to fill a result.
    struct Data;
    Data &data();
    const Data &data() const;
    // Opens the recordset on the rows already put into data() (engines, OpenSchema).
    void OpenOnData(Connection *cnn, int lockType = adLockReadOnly);

private:
    void syncFields();
    std::unique_ptr<Data> d_;
    bool open_ = false;
};

class Parameter {
public:
    QString Name;
    int Type = adVarChar;
    int Direction = adParamInput;
    long Size = 0;
    QVariant Value;
};

class Command {
public:
    Connection *ActiveConnection = nullptr;
    QString CommandText;
    int CommandType = adCmdText;
    int CommandTimeout = 30;
    std::vector<Parameter> Parameters;
    Parameter &CreateParameter(const QString &name, int type, int direction, long size = 0,
                               const QVariant &value = QVariant());
    Parameter &Param(const QString &name);
    // Runs the command; output parameters are written back into Parameters.
    std::shared_ptr<Recordset> Execute(long *recordsAffected = nullptr);
};

// A value for a connection string the program builds: as it stands when it
// holds nothing a connection string reads specially, else between braces with
// "}" doubled (as ODBC drivers and this layer read it), so a typed server,
// database, user or password can never add or replace a key.
QString ConnectionValue(const QString &value);

} // namespace ado
