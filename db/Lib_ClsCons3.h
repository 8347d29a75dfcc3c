#pragma once
// The lookup engine of the generic lookup dialogs, as far as the database
// access and the start-up set it up: the connection string its list window
// uses for a second connection, whether lookups take their columns from the
// lookup definitions file, and that file's path. The searches themselves
// belong to the lookup dialogs.
#include <QString>

class Lib_ClsCons3 {
public:
    virtual ~Lib_ClsCons3() = default;
    // Empty at the start of a search: the main database object's gConnString is used.
    QString gConnString;
    // True: every lookup takes its column set from the definitions file.
    bool gUsarMascarasConsultas = false;
    // Full path of the lookup definitions file ("consultas.vdr").
    QString gRutaMascaraConsultas;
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
