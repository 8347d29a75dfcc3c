/*
 * Runs a one-shot HTTP server for tests on its own thread. The constructor binds a loopback port,
 * starts listening and only then starts the thread, so a client may connect as soon as the object
 * exists. The thread takes one connection, stores the request line and replies. The tests read
 * that line through a join, which orders the thread's write before the read.
 */
#pragma once
// A real HTTP server on loopback for one request, started by the test.
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace testhttp {

// Answers one request with a fixed reply (or, with no reply, keeps silent
// until the client gives up) and keeps the request line it received.
class ServidorUnico {
public:
    explicit ServidorUnico(std::string respuesta) : respuesta_(std::move(respuesta))
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0, left by the zeroed address, lets the system pick a free one; getsockname then
        // reads back which.
        bind(fd_, reinterpret_cast<sockaddr *>(&dir), sizeof dir);
        socklen_t largo = sizeof dir;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&dir), &largo);
        puerto_ = ntohs(dir.sin_port);
        listen(fd_, 1);
        hilo_ = std::thread([this] { Atiende(); });
    }
    ~ServidorUnico()
    {
        // On Linux this wakes an accept still waiting, so the join ends even when nobody
        // connected.
        shutdown(fd_, SHUT_RDWR);
        hilo_.join();
        close(fd_);
    }
    int Puerto() const { return puerto_; }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/art?cb=").arg(puerto_); }
    // Blocks until the request has been served. The empty thread put in place leaves the
    // destructor something joinable, since joining a finished std::thread twice throws.
    std::string LineaPedido() { hilo_.join(); hilo_ = std::thread([] {}); return pedido_; }

private:
    void Atiende()
    {
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0)
            return;
        std::string leido;
        char buf[1024];
        // A request may arrive in pieces; the blank line marks the end of its headers.
        while (leido.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            leido.append(buf, size_t(n));
        }
        pedido_ = leido.substr(0, leido.find("\r\n"));
        if (!respuesta_.empty())
            send(c, respuesta_.data(), respuesta_.size(), MSG_NOSIGNAL);
        else
            while (recv(c, buf, sizeof buf, 0) > 0) {
            }
        close(c);
    }

    std::string respuesta_, pedido_;
    int fd_ = -1;
    int puerto_ = 0;
    std::thread hilo_;
};

inline std::string Http(const std::string &estado, const std::string &cuerpo)
{
    // The length counts bytes, so a binary body such as a PNG passes intact; "[]" gives 2.
    return "HTTP/1.1 " + estado + "\r\nContent-Type: application/json\r\nContent-Length: "
           + std::to_string(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo;
}

} // namespace testhttp
