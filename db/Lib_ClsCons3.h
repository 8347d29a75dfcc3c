#pragma once
// The lookup engine of the generic lookup dialogs. Its members are declared
// here so that the database access and the start-up can set it up (the
// connection string, whether lookups take their columns from the lookup
// definitions file, that file's path) and every window can call it through
// gConsultas(); its searches are defined in lookup/, beside the list and
// tree windows they show. A program that links lookup/ has the whole engine.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// A VB collection of texts passed by reference: nullptr is "no collection"
// (Nothing), which callers must tell apart from an empty one.
using Coleccion = std::shared_ptr<QStringList>;
inline Coleccion NuevaColeccion() { return std::make_shared<QStringList>(); }

// A record of the lookup definitions file "consultas.vdr": fixed 1202-byte
// Windows-1252 records of title (100), table or view (100), columns (500,
// "|F1|F2|"), an SQL condition without WHERE (500) and CR LF.
struct RegistroConsulta {
    static constexpr int kLargo = 1202;
    QString Titulo;
    QString Tabla;
    QString Campos;
    QString Condicion;
    // The record's 1202 characters: every field blank-padded (or cut) to its
    // width, then CR LF.
    QString Texto() const;
    // Splits a record read from the file into its fields (untrimmed).
    static RegistroConsulta Desde(const QString &registro);
    // A field with the characters 0 and 255 removed and trimmed: the form in
    // which readers compare `Tabla` and take `Condicion`.
    static QString Limpio(const QString &campo);
};

class Lib_FrmCons3;

class Lib_ClsCons3 {
public:
    Lib_ClsCons3();
    virtual ~Lib_ClsCons3() = default;
    Lib_ClsCons3(const Lib_ClsCons3 &) = default;
    Lib_ClsCons3 &operator=(const Lib_ClsCons3 &) = default;

    // Stock colour values of the four levels (configuration Stk_Nivel1..4;
    // an empty value is the number 0), and "SI" to colour article rows.
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    // Names of further columns a single choice returns; callers fill it and
    // pass it as argument 2 of ConsultaSearch.
    Coleccion CmpsDevueltos = NuevaColeccion();
    // Results: values of the chosen row's extra columns or of the checked
    // rows (no collection after a cancelled lookup), the list window's
    // quantities, and the chosen row's CampoDevuelto value.
    Coleccion Valores = NuevaColeccion();
    Coleccion Cantidades;
    bool Checks = false;
    QVariant ValorDevuelto;
    // Empty at the start of a search: the main database object's gConnString is used.
    QString gConnString;
    // Full path of the lookup definitions file ("consultas.vdr").
    QString gRutaMascaraConsultas;
    // True: a table or view name is first looked up in the definitions file.
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    // Caption of the column whose value ValorDevuelto returns.
    QString CampoDevuelto;

    // The lookup (defined in lookup/). Sql is a table or view name or a whole
    // SELECT; the by-reference arguments are written back as the engine
    // builds the statement; CmpsDevueltos comes back as no collection.
    void ConsultaSearch(QString Sql, Coleccion &CmpsDevueltos, QString &Clave, QString &CampoBusqueda,
                        QString &Where, QString &SentenciaOpcional, bool &TreeView, QString &ValoresDefault);
    // Option lists shown on the list window (defined in lookup/).
    QString CheckOpciones(QString &Titulo, const Coleccion &CmpsDevueltos, const QStringList &Opc);
    QString MenuOpciones(QString &Titulo, const QStringList &Opc);
    QString ConsultaDesdeArchivo(QString &Titulo, QString &QueArchivo, const QString &Separador = QString());
    void GrabaConsultaDefault() {}

    // The statement the last ConsultaSearch built (what the window got).
    QString SentenciaArmada() const { return sentencia_; }

private:
    void LeeConfiguracion();
    bool ArmaSentencia(QString &Sql, QString &CampoBusqueda, QString &Where, QString &SentenciaOpcional);
    QString PorNombreDeTabla(const QString &Sql, QString &CampoBusqueda, const QString &Where,
                             const QString &SentenciaOpcional, long n);
    void PreparaOpciones(Lib_FrmCons3 &w, const QString &Titulo, bool checks);
    void MuestraOpciones(const QString &Titulo, bool checks, const QStringList &textos, const QList<bool> &marcas,
                         int W, const std::function<void(Lib_FrmCons3 &)> &lee);
    // UsaConsultaLike, read with the other configuration values.
    bool CfgUsaConsultaLIKE = false;
    bool configLeida_ = false;
    QString sentencia_;
};

// The program-wide lookup engine, set up by the start-up before any window
// opens a lookup.
inline Lib_ClsCons3 &gConsultas()
{
    static Lib_ClsCons3 engine;
    return engine;
}

// Puts the program-wide engine's settings back to their start (tests).
inline void ResetConsultas()
{
    gConsultas() = Lib_ClsCons3();
}
