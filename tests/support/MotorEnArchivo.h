#pragma once
// The report engine with what it would show on the screen written to a PDF
// instead, so a test reads back a print meant for the preview.
#include "printing/MotorReportes.h"

#include <QStringList>

namespace testsupport {

class MotorEnArchivo : public printing::MotorReportes {
public:
    explicit MotorEnArchivo(QString carpeta) : carpeta_(std::move(carpeta)) {}
    // The PDF of each print meant for the screen, in order.
    QStringList pantallas;
    void ImprimeReporte(const QString &reporte, const QStringList &camposOrden, const QString &seleccion,
                        const QString &cadenaDSN, const std::array<std::optional<QString>, 5> &formulas,
                        const std::array<QString, 3> &subReportes) override
    {
        if (Destino() != DestinoPantalla()) {
            MotorReportes::ImprimeReporte(reporte, camposOrden, seleccion, cadenaDSN, formulas, subReportes);
            return;
        }
        const QString ruta = carpeta_ + QStringLiteral("/pantalla%1.pdf").arg(pantallas.size() + 1);
        printing::EscribePdf(Prepara(reporte, camposOrden, seleccion, formulas, subReportes), ruta);
        pantallas << ruta;
    }

private:
    QString carpeta_;
};

} // namespace testsupport
