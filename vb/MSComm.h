#pragma once
// The serial port of a ticket printer, as the program drives it: a port
// number (CommPort, the n of "COMn"), opening and closing (PortOpen) and
// text written as it goes (Output), one byte per character in Windows-1252.
// The line keeps 9600 baud, no parity, 8 data bits, 1 stop bit.
//
// "COMn" becomes a Linux device through the setting PANOL_COMn (for
// instance PANOL_COM3=/dev/ttyUSB0), else /dev/ttyS<n-1>.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

namespace vb {

class MSComm {
public:
    MSComm();
    ~MSComm();
    MSComm(const MSComm &) = delete;
    MSComm &operator=(const MSComm &) = delete;

    int CommPort() const { return commPort_; }
    // Raises run-time error 8002 (invalid port number) for a number below 1
    // or while the port is open.
    void SetCommPort(int port);
    bool PortOpen() const;
    // Opening a port that does not exist or is in use raises error 8002 /
    // 8005 with the system's reason; closing a closed port does nothing.
    void SetPortOpen(bool open);
    // Writes the text and waits until it has left; raises error 8018 when
    // the port is closed or the write fails.
    void Output(const QString &text);
    void Output(const QByteArray &bytes);

    // The device of a port number (the setting, else /dev/ttyS<n-1>).
    static QString Dispositivo(int port);

private:
    int commPort_ = 1;
    std::unique_ptr<QSerialPort> port_;
};

} // namespace vb
