#pragma once
// Building INSERT and UPDATE texts from the shared field list, and closing
// transactions left open on the main connection.
#include <QString>
#include <QStringList>
#include <vector>

namespace ModGlobal {

// One entry of the field list: the column, and its value already written as
// an SQL literal (quotes included, or the bare word Null).
struct CampoSQL {
    QString Campo;
    QString Valor;
};

// The one program-wide field list: one statement is filled and built before
// the next one starts.
inline std::vector<CampoSQL> gCamposSQL;

// Adds a column and its value to gCamposSQL (NuevaLista starts a new list of
// one entry). Every single quote is removed from the value, in the caller's
// variable too, unless QuitaComillas is false: then the value keeps what was
// typed and the text literal doubles its quotes. "NULL" in any case becomes
// the bare word Null, anything else goes through DB_Dll::SQLValue with the
// quote kind ("'" text, "@" number).
void AgregaCampoSQL(const QString &Campo, QString &Valor, const QString &Comilla, bool NuevaLista,
                    bool QuitaComillas = true);

// Appends "INSERT INTO t (cols) VALUES (vals)" or "UPDATE t SET c = v,... cond"
// to the statement list. A condition without the word WHERE gets " WHERE " in
// front, in the caller's variable too. Unless Mantener is set the field list
// is reset to one empty entry.
void ArmaSentenciaSQL(std::vector<CampoSQL> &Campos, QStringList &Sentencias, const QString &Tabla,
                      bool Actualiza, QString &Condicion, bool Mantener = false);

// Extends the head with "(cols) VALUES (vals)"; Limpiar empties the field list.
void ArmaValuesSQL(QString &Sentencia, std::vector<CampoSQL> &Campos, bool Limpiar);

// One comparison per value joined by Union: "col op 'v0'" + Union + "col op 'v1'"...
// IncluyeNulos appends Union + col + " is null "; SaltaVacios skips blank
// values after the first. With the quote "'" a quote inside a value is
// doubled. An empty list gives "1=1".
QString ArmaCondicion(const QString &Campo, const QString &Operador, const QStringList &Valores,
                      const QString &Union, const QString &Comilla, bool IncluyeNulos, bool SaltaVacios);

// Index of the first element from Inicio on equal to Texto without regard to
// case, or -1.
qint16 BuscaEnArray(const QStringList &Arreglo, const QString &Texto, int Inicio);

// The small Oracle translation of the access record: unchanged unless the
// main object's connection string names Oracle; then a lone "LEN" becomes
// "LENGTH" and "... top N * rest" becomes "... * rest WHERE ROWNUM <= N".
// A TOP without a "*" after it raises run-time error 5.
QString AdaptaSQLOracle(const QString &Sql);

// Leaves no transaction open on the main connection. A transaction still
// open here belongs to a batch that never reached its COMMIT, so it is rolled
// back, never committed half-done, and an error row records it.
void CierraTransaccionesPendientes();

} // namespace ModGlobal
