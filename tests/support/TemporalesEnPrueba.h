#pragma once
// The user's temporary folders (TEMP, TMP, TMPDIR) pointed at a folder of
// the test for as long as the object lives, and put back as they were: the
// mail's attachments and the reports' files land inside the test's folder.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace testsupport {

class TemporalesEnPrueba {
public:
    explicit TemporalesEnPrueba(const QString &carpeta)
    {
        for (const char *v : {"TEMP", "TMP", "TMPDIR"}) {
            antes_.push_back({v, qEnvironmentVariableIsSet(v), qgetenv(v)});
            qputenv(v, QFile::encodeName(carpeta));
        }
    }
    ~TemporalesEnPrueba()
    {
        for (const auto &a : antes_)
            a.habia ? void(qputenv(a.nombre, a.valor)) : void(qunsetenv(a.nombre));
    }
    TemporalesEnPrueba(const TemporalesEnPrueba &) = delete;
    TemporalesEnPrueba &operator=(const TemporalesEnPrueba &) = delete;

private:
    struct Variable {
        const char *nombre;
        bool habia;
        QByteArray valor;
    };
    std::vector<Variable> antes_;
};

} // namespace testsupport
