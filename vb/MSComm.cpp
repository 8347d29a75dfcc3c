#include "vb/MSComm.h"

#include "vb/VbError.h"
#include "vb/Win1252.h"

#include <QSerialPort>

namespace vb {

namespace {
constexpr long kErrPuerto = 8002;
constexpr long kErrPuertoEnUso = 8005;
constexpr long kErrPuertoCerrado = 8018;
constexpr int kEspera = 5000;  // ms a write may take at 9600 baud
}

MSComm::MSComm() = default;
MSComm::~MSComm()
{
    if (PortOpen())
        port_->close();
}

void MSComm::SetCommPort(int port)
{
    if (port < 1 || PortOpen())
        throw Error(kErrPuerto, QStringLiteral("Invalid Port Number"), QStringLiteral("MSComm"));
    commPort_ = port;
}

bool MSComm::PortOpen() const
{
    return port_ && port_->isOpen();
}

QString MSComm::Dispositivo(int port)
{
    const QByteArray ajuste = qgetenv(QStringLiteral("PANOL_COM%1").arg(port).toLatin1().constData());
    if (!ajuste.trimmed().isEmpty())
        return QString::fromLocal8Bit(ajuste.trimmed());
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void MSComm::SetPortOpen(bool open)
{
    if (!open) {
        if (PortOpen())
            port_->close();
        return;
    }
    if (PortOpen())
        throw Error(kErrPuertoEnUso, QStringLiteral("Port already open"), QStringLiteral("MSComm"));
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(Dispositivo(commPort_));
    if (!port_->open(QIODevice::ReadWrite))
        throw Error(port_->error() == QSerialPort::PermissionError ? kErrPuertoEnUso : kErrPuerto,
                    port_->errorString(), QStringLiteral("MSComm"));
    const bool linea = port_->setBaudRate(QSerialPort::Baud9600) && port_->setParity(QSerialPort::NoParity) &&
                       port_->setDataBits(QSerialPort::Data8) && port_->setStopBits(QSerialPort::OneStop);
    if (!linea) {
        const QString motivo = port_->errorString();
        port_->close();
        throw Error(kErrPuerto, motivo, QStringLiteral("MSComm"));
    }
}

void MSComm::Output(const QString &text)
{
    Output(win1252::Encode(text));
}

void MSComm::Output(const QByteArray &bytes)
{
    if (!PortOpen())
        throw Error(kErrPuertoCerrado, QStringLiteral("Operation valid only when the port is open"),
                    QStringLiteral("MSComm"));
    qint64 escrito = 0;
    while (escrito < bytes.size()) {
        const qint64 n = port_->write(bytes.constData() + escrito, bytes.size() - escrito);
        if (n < 0)
            throw Error(kErrPuertoCerrado, port_->errorString(), QStringLiteral("MSComm"));
        escrito += n;
    }
    while (port_->bytesToWrite() > 0)
        if (!port_->waitForBytesWritten(kEspera))
            throw Error(kErrPuertoCerrado, port_->errorString(), QStringLiteral("MSComm"));
}

} // namespace vb
