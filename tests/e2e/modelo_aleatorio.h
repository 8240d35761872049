// The randomized model test of the board session.
//
// The real program runs in this process, offscreen: the start window with the production wiring,
// the main window, its acquisition and history windows, real message boxes and dialogs, and the
// signal handling of shell/senales_terminacion.h. Two simulated boards (orvanto-board processes on
// pseudo-terminals) stand on COM1 and COM2. A seeded sequence of user and system events is fired
// from timers after random delays, so events also land while frames go out and while a dialog is
// up: every command of the menus and toolbar (QAction triggers, as far as the user can reach them),
// the stimulation bars moved by keys, clicks, the wheel and drags, windows activated, close boxes,
// dialogs answered at random (message boxes by any of their buttons, Escape or their close box;
// the other dialogs with random choices and Aceptar or Cancelar), guided protocols started with
// random settings (small enough to run a few steps) and stopped by their "Detener" button or by
// any of the events above, saved recordings opened, a board
// killed or stopped and plugged back, and an end asked by the system (subTerminaPorSistema, or
// SIGTERM, SIGHUP or SIGINT raised in the process). While a modal dialog is up only the dialog and
// system events are fired: the rest of the program is out of the user's reach.
//
// What the program writes to a board is seen as it is written (the test replaces write(); see
// test_modelo_aleatorio.cpp), so each byte is known together with who owned the board at that
// moment. At every event the program handles (an application event filter), and after every fired
// event, these hold:
//   (a) every byte on a line belongs to a whole command, begun after the one before it ended;
//   (b) while no window owns the board and no frame is queued, each board has received nothing or
//       a complete rest sequence last;
//   (c) a command that is not a rest command begins only while a window owns the board, and carries
//       a setting of that window's bars since the queue was last empty; the owner is an open
//       acquisition window that runs, records or is paused;
//   (d) a window's recording grows only while the window records: nothing is stored after the
//       Pause, Finish, close or exit that stopped it;
//   (e) a recording that goes (its window closes, the program ends) is in a file that reads back
//       sample for sample, or the user chose "No guardar" for it;
//   (f) a zero timer posted as an event is fired runs within a second;
//   (g) every byte on a board's line is written by the board session's serial control, from its
//       frame queue: the line has one writer (the start window's test of the port and the port
//       dialog go through the session too), and the session's control never puts more bytes on a
//       line than its queue has handed over.
// At the end the boards' own logs are compared with what was written and read again.
#pragma once

#include "widgets/estilos.h"
#include "acquisition/frm_adquisicion.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "history/frm_historico_adquisicion.h"
#include "modelo_linea.h"
#include "sample_buffer/sample_buffer.h"
#include "shell/fabrica_ventanas.h"
#include "shell/frm_inicio.h"
#include "shell/frm_mdi_principal.h"
#include "shell/senales_terminacion.h"
#include "stimulator/frm_puerto_serie.h"
#include "stimulator/sesion_placa.h"
#include "support/barras.h"
#include "support/kit/charting_kit_inspect.h"
#include "support/simulated_board.h"
#include "tools/board/board_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Read-only look into an acquisition window (a friend of frmAdquisicion).
class AccesoPruebaAdquisicion {
public:
    static QString directorio(const frmAdquisicion* v) { return v->strDirectorioExperimento; }
    static QString fichero(const frmAdquisicion* v) { return v->strFicheroExperimento; }
};

namespace modelo {

// --- The tap on the lines ---
//
// Every successful write() of the process to a character device is handed here with its device
// number; the writes to the live board of each port are passed on to the model. The replacement of
// write() runs this in any context (a signal handler's write to its socket included): only fstat
// and atomics before the device is known to be a board's.
struct Escucha {
    std::atomic<bool> activa{false};
    std::array<std::atomic<unsigned long>, 2>
        dispositivos{}; // COM1, COM2: the board's device, or 0
    std::atomic<void (*)(int, int, const char*, long)> anota{nullptr}; // port, fd, bytes
};
inline Escucha g_escucha;

inline void subEscuchaEscritura(int fd, const void* datos, long n) {
    if (n <= 0 || !g_escucha.activa.load(std::memory_order_acquire)) {
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (g_escucha.dispositivos[static_cast<std::size_t>(i)].load() ==
            static_cast<unsigned long>(st.st_rdev)) {
            if (auto* anota = g_escucha.anota.load()) {
                anota(i + 1, fd, static_cast<const char*>(datos), n);
            }
            return;
        }
    }
}

struct Violacion {
    int evento = 0; // number of the last event fired when it was seen
    char invariante = '?';
    QString texto;
};

struct Opciones {
    uint32_t semilla = 1;
    int eventos = 200; // events before the program is asked to end
    // Tests of the checks themselves: from event eventoInyectado on, inyeccion is tried instead of
    // the random event until it returns true; then the run only waits for a while and ends.
    int eventoInyectado = -1;
    std::function<bool(class Modelo&)> inyeccion;
    // Until inyeccion returns true, the events only wait (a scripted case instead of a random one).
    bool soloInyeccion = false;
    // Port chosen in the start window; 0: at random.
    int puertoInicial = 0;
};

struct Resultado {
    uint32_t semilla = 0;
    int eventos = 0; // events fired
    std::vector<Violacion> violaciones;
    QStringList traza;             // every event fired, in order
    std::map<QString, int> cuenta; // events fired by kind
    qint64 latenciaMaxima = 0;     // ms, of the zero timers
    int escritores = 0;            // writers seen on the boards' lines (the session's control: 1)
    qint64 duracion = 0;           // ms
    QString comoTermino;
    bool inyectada = false;

    QString informe() const {
        QString t = QStringLiteral("semilla %1: %2 eventos en %3 ms, %4; latencia máxima %5 ms\n")
                        .arg(semilla)
                        .arg(eventos)
                        .arg(duracion)
                        .arg(comoTermino)
                        .arg(latenciaMaxima);
        for (const Violacion& v : violaciones) {
            t += QStringLiteral("  (%1) tras el evento %2: %3\n")
                     .arg(QLatin1Char(v.invariante))
                     .arg(v.evento)
                     .arg(v.texto);
        }
        if (!violaciones.empty()) {
            const int desde = std::max<int>(0, static_cast<int>(traza.size()) - 40);
            t += QStringLiteral("  últimos eventos:\n");
            for (int i = desde; i < traza.size(); ++i) {
                t += QStringLiteral("    ") + traza[i] + QLatin1Char('\n');
            }
        }
        return t;
    }
};

class Modelo : public QObject {
public:
    explicit Modelo(Opciones opciones) : opciones_(std::move(opciones)), azar_(opciones_.semilla) {
        resultado_.semilla = opciones_.semilla;
    }
    ~Modelo() override { g_escucha.activa = false; }

    // Runs the whole sequence: start, the events, the end, the final checks.
    Resultado corre() {
        reloj_.start();
        if (prepara()) {
            qApp->installEventFilter(this);
            QTimer::singleShot(0, this, [this] { tic(); });
            // A sequence that does not end is a fault too, and must not hold the test forever.
            QTimer::singleShot(opciones_.eventos * 400 + 30000, this, [this] {
                violacion('f', QStringLiteral("la secuencia no ha terminado en %1 s")
                                   .arg(reloj_.elapsed() / 1000));
                QCoreApplication::exit(0);
            });
            QApplication::exec();
            enMarcha_ = false;
            resultado_.comoTermino = deteniendo_  ? QStringLiteral("detenido tras una violación")
                                     : finPedido_ ? QStringLiteral("terminado por el sistema")
                                                  : QStringLiteral("el usuario salió");
            observa();
            qApp->removeEventFilter(this);
        }
        desmonta();
        compruebaFinal();
        resultado_.duracion = reloj_.elapsed();
        return resultado_;
    }

    // --- What the tests of the checks use ---
    frmMDIPrincipal* principal() const { return principal_.get(); }
    void violacion(char invariante, const QString& texto) {
        // A violation that lasts is seen at every event until the run stops: once is enough.
        for (const Violacion& v : resultado_.violaciones) {
            if (v.invariante == invariante && v.texto == texto) {
                return;
            }
        }
        if (resultado_.violaciones.size() >= 8) {
            return;
        }
        resultado_.violaciones.push_back({evento_, invariante, texto});
        if (enMarcha_ && !deteniendo_) {
            // The first violation ends the run: what comes after it says little.
            deteniendo_ = true;
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
    }

protected:
    // Samples are stored, frames written and prompts answered only from timers, socket
    // notifications and queued calls: the state is looked at before each of those is handled.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        (void)objeto;
        switch (evento->type()) {
        case QEvent::Timer:
        case QEvent::SockAct:
        case QEvent::SockClose:
        case QEvent::MetaCall:
            if (enMarcha_ && !observando_) {
                observa();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // ---------------------------------------------------------------------------------------------
    // The boards

    struct Atribucion {
        bool hayPropietaria = false;
        QString propietaria;
        std::set<int> amplitudes;
        std::set<int> divisores;
        int evento = 0;
    };

    struct Placa {
        int puerto = 0;
        int numero = 0;
        std::unique_ptr<SimulatedBoard> proceso;
        bool viva = true;
        QByteArray escritos; // what the program wrote to it, as it wrote it
        LectorOrdenes lector;
        std::vector<Orden> ordenes;
        Atribucion enCurso;   // of the command being written
        QByteArray recibidos; // the board's own log, once it has stopped
        std::vector<int> reservas;

        // The lowest free pseudo-terminal numbers are the ones other programs on the machine gave
        // up last, and may still open by an old path (a test of another build that leaves a killed
        // board's link behind): while this board lives they are held here, locked, and the board
        // gets a number nobody used a moment ago.
        void reserva() {
            for (int i = 0; i < 6; ++i) {
                const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
                if (fd >= 0) {
                    reservas.push_back(fd);
                }
            }
        }
        void libera() {
            for (int fd : reservas) {
                ::close(fd);
            }
            reservas.clear();
        }
        ~Placa() { libera(); }
    };

    Placa* placaViva(int puerto) {
        for (auto& p : placas_) {
            if (p->puerto == puerto && p->viva) {
                return p.get();
            }
        }
        return nullptr;
    }

    bool arrancaPlaca(int puerto) {
        auto p = std::make_unique<Placa>();
        p->puerto = puerto;
        p->numero = static_cast<int>(placas_.size()) + 1;
        SimulatedBoard::Opciones o;
        o.rate = 200;
        o.seed = opciones_.semilla * 16 + static_cast<unsigned>(p->numero);
        p->proceso = std::make_unique<SimulatedBoard>(o);
        p->reserva();
        if (!p->proceso->start()) {
            violacion('-', QStringLiteral("la placa %1 no arranca").arg(p->numero));
            return false;
        }
        struct stat st {};
        const QByteArray ruta = QFile::encodeName(p->proceso->devicePath());
        if (::stat(ruta.constData(), &st) != 0) {
            violacion('-', QStringLiteral("la placa %1 no tiene dispositivo").arg(p->numero));
            return false;
        }
        qputenv(puerto == 1 ? "ORVANTO_COM1" : "ORVANTO_COM2", ruta);
        g_escucha.dispositivos[static_cast<std::size_t>(puerto - 1)] =
            static_cast<unsigned long>(st.st_rdev);
        placas_.push_back(std::move(p));
        return true;
    }

    void paraPlaca(Placa& p, bool matar) {
        g_escucha.dispositivos[static_cast<std::size_t>(p.puerto - 1)] = 0;
        if (matar) {
            p.proceso->kill();
        } else {
            p.proceso->stop();
        }
        p.viva = false;
        p.recibidos = p.proceso->received();
        p.libera();
    }

    static void anotaEscritura(int puerto, int fd, const char* datos, long n) {
        if (g_modelo != nullptr) {
            g_modelo->escritura(puerto, QByteArray(datos, static_cast<qsizetype>(n)));
            g_modelo->compruebaEscritor(puerto, fd, n);
        }
    }

    // (g): who wrote those bytes. The session's control is one writer whatever its openings; any
    // other descriptor is another.
    void compruebaEscritor(int puerto, int fd, long n) {
        const SerialControl* control = sesion_ ? &sesion_->puerto() : nullptr;
        if (control == nullptr || fd != control->descriptor()) {
            if (ajenos_.insert(fd).second) {
                resultado_.escritores = 1 + static_cast<int>(ajenos_.size());
            }
            violacion('g', QStringLiteral("un escritor ajeno a la sesión (descriptor %1) escribió "
                                          "%2 bytes en la línea de COM%3")
                               .arg(fd)
                               .arg(n)
                               .arg(puerto));
            return;
        }
        resultado_.escritores = std::max(resultado_.escritores, 1);
        escritosSesion_ += static_cast<quint64>(n);
        if (escritosSesion_ > control->bytesCola()) {
            violacion('g', QStringLiteral("la sesión escribió en COM%1 %2 bytes fuera de su cola "
                                          "de tramas")
                               .arg(puerto)
                               .arg(escritosSesion_ - control->bytesCola()));
            escritosSesion_ = control->bytesCola();
        }
    }

    // A write of the program to the live board of a port: read on at once, with who owns the board
    // now.
    void escritura(int puerto, const QByteArray& bytes) {
        Placa* p = placaViva(puerto);
        if (p == nullptr) {
            return;
        }
        actualizaPermitidos();
        for (const char c : bytes) {
            if (p->lector.enFrontera()) {
                p->enCurso = atribucionActual();
            }
            p->escritos.append(c);
            switch (p->lector.lee(static_cast<uint8_t>(c))) {
            case LectorOrdenes::Paso::Orden:
                p->ordenes.push_back(p->lector.ultima());
                compruebaOrden(*p, p->lector.ultima());
                break;
            case LectorOrdenes::Paso::Error:
                violacion('a', QStringLiteral("en la línea de la placa %1 (COM%2): %3; antes: %4")
                                   .arg(p->numero)
                                   .arg(p->puerto)
                                   .arg(p->lector.error(), textoOrdenes(p->ordenes, 6)));
                break;
            case LectorOrdenes::Paso::Sigue:
                break;
            }
        }
    }

    Atribucion atribucionActual() const {
        Atribucion a = permitidas_;
        a.evento = evento_;
        return a;
    }

    // Divisor of the rest frequency (table entry 1), as the start window filled the table.
    int divisorReposo() const { return divisorReposo_; }

    static QString textoConjunto(const std::set<int>& valores) {
        QStringList l;
        for (int v : valores) {
            l << QString::number(v);
        }
        return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}');
    }

    // (c): a command begins only for the window that owns the board, with one of its settings.
    void compruebaOrden(const Placa& p, const Orden& o) {
        const Atribucion& a = p.enCurso;
        const bool esAmplitud = o.tipo == Orden::Tipo::Amplitud;
        if ((esAmplitud && o.valor == 0) || (!esAmplitud && o.valor == divisorReposo())) {
            return; // a rest command, which anyone may send
        }
        if (!a.hayPropietaria) {
            violacion('c', QStringLiteral("la orden %1 empezó en la placa %2 (COM%3) sin ventana "
                                          "propietaria (evento %4)")
                               .arg(textoOrden(o))
                               .arg(p.numero)
                               .arg(p.puerto)
                               .arg(a.evento));
            return;
        }
        const bool permitida =
            esAmplitud ? a.amplitudes.count(o.valor) > 0 : a.divisores.count(o.valor) > 0;
        if (!permitida) {
            violacion(
                'c',
                QStringLiteral("la orden %1 empezó en la placa %2 mientras la placa era "
                               "de «%3», cuyas barras pedían amplitudes %4 y divisores %5")
                    .arg(textoOrden(o))
                    .arg(p.numero)
                    .arg(a.propietaria, textoConjunto(a.amplitudes), textoConjunto(a.divisores)));
        }
    }

    // The settings the owner's bars have had since the board's queue was last empty: the commands
    // that may begin now.
    void actualizaPermitidos() {
        frmVentanaHija* propietaria =
            principal_ ? principal_->fntSesionPlaca().propietaria() : nullptr;
        const bool ocupada = principal_ && principal_->fntSesionPlaca().ocupada();
        if (propietaria != propietariaVista_.data() || (propietaria && !propietariaVista_) ||
            !ocupada) {
            permitidas_ = Atribucion{};
        }
        propietariaVista_ = propietaria;
        permitidas_.hayPropietaria = propietaria != nullptr;
        if (propietaria != nullptr) {
            permitidas_.propietaria = propietaria->windowTitle();
            permitidas_.amplitudes.insert(propietaria->intValorAmplitud);
            const int f = std::clamp<int>(propietaria->intValorFrecuencia, 0, kNumeroDivisores - 1);
            permitidas_.divisores.insert(intTablaDivisores[static_cast<std::size_t>(f)]);
        }
    }

    // (b) and the owner's side of (c).
    void compruebaPlaca() {
        SesionPlaca& sesion = principal_->fntSesionPlaca();
        if (frmVentanaHija* propietaria = sesion.propietaria()) {
            const int16_t e = propietaria->iEstadoAdquisicion;
            if (!propietaria->esAdquisicion() || !fntSigueAbierta(propietaria) ||
                (e != 1 && e != 2 && e != 4)) {
                violacion('c',
                          QStringLiteral("la placa es de «%1», que %2 (estado %3)")
                              .arg(propietaria->windowTitle())
                              .arg(fntSigueAbierta(propietaria) ? QStringLiteral("está abierta")
                                                                : QStringLiteral("está cerrada"))
                              .arg(e));
            }
            return;
        }
        if (sesion.ocupada()) {
            return;
        }
        for (const auto& p : placas_) {
            if (!p->viva || p->escritos.isEmpty()) {
                continue;
            }
            if (!p->lector.enFrontera() || !terminaEnReposo(p->ordenes, divisorReposo())) {
                violacion('b',
                          QStringLiteral("ninguna ventana tiene la placa y no queda nada por "
                                         "enviar, pero la placa %1 (COM%2) recibió por último: "
                                         "%3%4")
                              .arg(p->numero)
                              .arg(p->puerto)
                              .arg(textoOrdenes(p->ordenes, 6))
                              .arg(p->lector.enFrontera()
                                       ? QString()
                                       : QStringLiteral(" y una orden a medias")));
                return;
            }
        }
    }

    // ---------------------------------------------------------------------------------------------
    // The recordings

    struct Instantanea {
        int32_t muestras = 0;
        MuestraBuffer primera;
        MuestraBuffer ultima;
    };

    struct Ventana {
        QPointer<frmAdquisicion> ventana;
        QString titulo;
        QString nombre; // file name without ".txt"
        int16_t estado = 0;
        Instantanea grabacion;
        int32_t noGuardar = -1; // samples it had when the user last chose "No guardar" for it
        bool abierta = true;
    };

    // A recording that went (or shrank) at an event, to be found in a file at the end.
    struct Desaparicion {
        int evento = 0;
        QString titulo;
        QString nombre;
        Instantanea grabacion;
        bool noGuardar = false;
        QString como;
    };

    static Instantanea instantanea(int16_t numero) {
        Instantanea i;
        i.muestras = fntLeePunteroEscritura(numero);
        if (i.muestras > 0) {
            fntLeeBufferMuestra(i.primera, numero, 0);
            fntLeeBufferMuestra(i.ultima, numero, i.muestras - 1);
        }
        return i;
    }

    void observaVentanas() {
        QMdiArea* area = principal_->fntAreaMDI();
        if (area == nullptr) {
            return;
        }
        for (QMdiSubWindow* sub : area->subWindowList()) {
            auto* w = qobject_cast<frmAdquisicion*>(sub->widget());
            if (w == nullptr || !fntSigueAbierta(w)) {
                continue;
            }
            const bool conocida = std::any_of(ventanas_.begin(), ventanas_.end(),
                                              [w](const Ventana& v) { return v.ventana == w; });
            if (!conocida) {
                Ventana v;
                v.ventana = w;
                v.titulo = w->windowTitle();
                v.nombre = AccesoPruebaAdquisicion::fichero(w);
                v.estado = w->iEstadoAdquisicion;
                v.grabacion = instantanea(w->iNumeroVentana);
                ventanas_.push_back(v);
            }
        }
        for (Ventana& v : ventanas_) {
            if (!v.abierta) {
                continue;
            }
            if (!v.ventana || !fntSigueAbierta(v.ventana)) {
                v.abierta = false;
                if (v.grabacion.muestras > 0) {
                    desapariciones_.push_back({evento_, v.titulo, v.nombre, v.grabacion,
                                               v.noGuardar == v.grabacion.muestras,
                                               QStringLiteral("se cerró su ventana")});
                }
                continue;
            }
            frmAdquisicion* w = v.ventana;
            v.titulo = w->windowTitle();
            v.nombre = AccesoPruebaAdquisicion::fichero(w);
            const int32_t muestras = fntLeePunteroEscritura(w->iNumeroVentana);
            // Samples since the last look are right while the window was recording then, or has
            // started recording since (the look may come after the event loop has turned, as on
            // a loaded machine, or while a prompt is up).
            if (muestras > v.grabacion.muestras && v.estado != 4 && w->iEstadoAdquisicion != 4) {
                violacion('d', QStringLiteral("«%1» guardó %2 muestras más sin estar grabando "
                                              "(estado %3)")
                                   .arg(v.titulo)
                                   .arg(muestras - v.grabacion.muestras)
                                   .arg(v.estado));
            }
            if (muestras < v.grabacion.muestras) {
                desapariciones_.push_back(
                    {evento_, v.titulo, v.nombre, v.grabacion, v.noGuardar == v.grabacion.muestras,
                     QStringLiteral("su grabación menguó a %1 muestras").arg(muestras)});
            }
            if (muestras != v.grabacion.muestras) {
                v.grabacion = instantanea(w->iNumeroVentana);
            }
            v.estado = w->iEstadoAdquisicion;
        }
    }

    // Reads a recording file through the library; nothing when it does not read.
    static std::optional<Instantanea> leeFichero(const QString& ruta) {
        constexpr int16_t kManejador = 32000;
        std::string punto;
        std::string separacion;
        const std::string r = QFile::encodeName(ruta).toStdString();
        if (fntLeeFormatoFichero(r, punto, separacion) == 1 ||
            fntReservaBuffer(kManejador, 70000, 200) == 1) {
            return std::nullopt;
        }
        std::array<char, kTamanoTextoBuffer> nombre{};
        std::array<char, kTamanoTextoBuffer> texto{};
        std::optional<Instantanea> i;
        if (fntLeeBufferFichero(kManejador, r, punto, separacion, nombre, texto) != 1) {
            i = instantanea(kManejador);
        }
        fntLiberaBuffer(kManejador);
        return i;
    }

    static bool mismaMuestra(const MuestraBuffer& a, const MuestraBuffer& b) {
        return a.dblFuerza == b.dblFuerza && a.dblFrecuencia == b.dblFrecuencia &&
               a.dblAmplitud == b.dblAmplitud && a.dblTiempo == b.dblTiempo;
    }

    // (e) at the end: every recording that went is in a file under the home folder (its own file,
    // or one written at a system end), or the user chose "No guardar" for it.
    void compruebaGrabaciones() {
        for (const Ventana& v : ventanas_) {
            if (v.abierta && v.grabacion.muestras > 0) {
                desapariciones_.push_back({evento_, v.titulo, v.nombre, v.grabacion,
                                           v.noGuardar == v.grabacion.muestras,
                                           QStringLiteral("terminó el programa")});
            }
        }
        std::map<QString, std::optional<Instantanea>> leidos;
        for (const Desaparicion& d : desapariciones_) {
            if (d.noGuardar) {
                continue;
            }
            bool hallada = false;
            QStringList vistos;
            QDirIterator it(casa_->path(), {QStringLiteral("*.txt")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext() && !hallada) {
                const QString ruta = it.next();
                if (!QFileInfo(ruta).completeBaseName().startsWith(d.nombre)) {
                    continue;
                }
                if (!leidos.count(ruta)) {
                    leidos[ruta] = leeFichero(ruta);
                }
                const std::optional<Instantanea>& f = leidos[ruta];
                vistos << QStringLiteral("%1 (%2)").arg(QFileInfo(ruta).fileName(),
                                                        f ? QString::number(f->muestras)
                                                          : QStringLiteral("ilegible"));
                hallada = f && f->muestras == d.grabacion.muestras &&
                          mismaMuestra(f->primera, d.grabacion.primera) &&
                          mismaMuestra(f->ultima, d.grabacion.ultima);
            }
            if (!hallada) {
                resultado_.violaciones.push_back(
                    {d.evento, 'e',
                     QStringLiteral("la grabación de «%1» (%2 muestras) se perdió cuando %3, sin "
                                    "guardarse ni elegir «No guardar»; ficheros de ese nombre: %4")
                         .arg(d.titulo)
                         .arg(d.grabacion.muestras)
                         .arg(d.como,
                              vistos.isEmpty() ? QStringLiteral("ninguno") : vistos.join(", "))});
            }
        }
    }

    // ---------------------------------------------------------------------------------------------
    // Observation: at every event the program handles, and after every event fired

    void observa() {
        if (!principal_) {
            return;
        }
        observando_ = true;
        actualizaPermitidos();
        compruebaPlaca();
        observaVentanas();
        observando_ = false;
    }

    // (f): each event posts a zero timer; it must have run within a second.
    void late() {
        const std::size_t i = latidos_.size();
        latidos_.push_back({evento_, {}, -1});
        latidos_.back().reloj.start();
        QTimer::singleShot(0, this, [this, i] { latidos_[i].ms = latidos_[i].reloj.elapsed(); });
    }

    void compruebaLatidos() {
        while (latidoVisto_ < latidos_.size()) {
            Latido& l = latidos_[latidoVisto_];
            const qint64 ms = l.ms >= 0 ? l.ms : l.reloj.elapsed();
            resultado_.latenciaMaxima = std::max(resultado_.latenciaMaxima, ms);
            if (ms > 1000) {
                violacion('f', QStringLiteral("el programa tardó %1 ms en atender un temporizador "
                                              "puesto tras el evento %2")
                                   .arg(ms)
                                   .arg(l.evento));
                ++latidoVisto_;
                continue;
            }
            if (l.ms < 0) {
                return;
            }
            ++latidoVisto_;
        }
    }

    // ---------------------------------------------------------------------------------------------
    // Start and end of the program

    bool prepara() {
        g_modelo = this;
        casa_ = std::make_unique<QTemporaryDir>();
        if (!casa_->isValid()) {
            violacion('-', QStringLiteral("sin carpeta temporal"));
            return false;
        }
        for (const char* carpeta : {"Desktop", "run", "config", "datos"}) {
            QDir().mkpath(casa_->filePath(QString::fromLatin1(carpeta)));
        }
        QFile::setPermissions(casa_->filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", casa_->path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", casa_->filePath(QStringLiteral("run")).toUtf8());
        qputenv("XDG_CONFIG_HOME", casa_->filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", casa_->filePath(QStringLiteral("datos")).toUtf8());
        {
            QFile otro(casa_->filePath(QStringLiteral("nota.txt")));
            if (otro.open(QIODevice::WriteOnly)) {
                otro.write("Esto no es una grabación.\n");
            }
        }
        subReiniciaGlobales();
        // Every new experiment gets its own file name: the clock moves on at every reading.
        subFijaFechaHora([this] {
            return QDateTime(QDate(2008, 3, 5), QTime(10, 0, 0)).addSecs(7 * ++lecturasReloj_);
        });
        subFijaRespuestaMensaje(nullptr);
        subFijaRespuestaFichero([this](const PeticionFichero& p) { return respondeFichero(p); });
        kit_inspeccion::fijaFicheroImpresion(casa_->filePath(QStringLiteral("impresion.pdf")));

        g_escucha.anota = &Modelo::anotaEscritura;
        g_escucha.activa = true;
        if (!arrancaPlaca(1) || !arrancaPlaca(2)) {
            return false;
        }

        sesion_ = std::make_unique<SesionPlaca>();
        inicio_ = std::make_unique<frmInicio>(*sesion_, [this] {
            auto ventana = std::make_unique<frmMDIPrincipal>(fntFabricaVentanas(), sesion_.get());
            ventana->subCarga();
            if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
                ventana->setGeometry(pantalla->availableGeometry());
            }
            ventana->showMaximized();
            principal_ = std::move(ventana);
        });
        // Nothing should be asked at the start; if it is, it is noted and answered.
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            violacion('-', QStringLiteral("mensaje al arrancar: ") + p.texto);
            return QMessageBox::Ok;
        });
        const bool cargada = inicio_->subCarga();
        divisorReposo_ = intTablaDivisores[1];
        if (!cargada) {
            violacion('-', QStringLiteral("la ventana de inicio no carga"));
            return false;
        }
        const int puerto = opciones_.puertoInicial != 0 ? opciones_.puertoInicial
                           : probabilidad(0.2)          ? 1
                                                        : 2;
        inicio_->comPuertoSerie->setCurrentIndex(puerto - 1);
        inicio_->show();
        inicio_->btnAceptar->click();
        subFijaRespuestaMensaje(nullptr);
        if (!principal_) {
            violacion('-', QStringLiteral("la ventana principal no se abre"));
            return false;
        }
        anota(QStringLiteral("arranque en COM%1").arg(puerto));
        senales_ = std::make_unique<SenalesTerminacion>([this] {
            finPedido_ = true;
            if (principal_) {
                principal_->subTerminaPorSistema();
            }
        });
        enMarcha_ = true;
        return true;
    }

    void desmonta() {
        senales_.reset();
        subFijaRespuestaMensaje(nullptr);
        // The program goes as main() leaves it: the main window and its children destroyed. A frame
        // still being written would be cut here, and the checks below would see it.
        principal_.reset();
        inicio_.reset();
        sesion_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_escucha.activa = false;
        subFijaRespuestaFichero(nullptr);
        subFijaFechaHora(nullptr);
        kit_inspeccion::fijaFicheroImpresion(QString());
        for (auto& p : placas_) {
            if (!p->viva) {
                continue;
            }
            // The board reads what was written a moment later: its log catches up first.
            QElapsedTimer espera;
            espera.start();
            while (p->proceso->received().size() < p->escritos.size() && espera.elapsed() < 3000) {
                QThread::msleep(5);
            }
            p->recibidos = p->proceso->received();
            p->proceso->stop();
            p->libera();
        }
        subReiniciaGlobales();
        g_modelo = nullptr;
    }

    void compruebaFinal() {
        const int divisor = divisorReposo();
        for (const auto& p : placas_) {
            const QString cual =
                QStringLiteral("la placa %1 (COM%2)").arg(p->numero).arg(p->puerto);
            // What the board received is what was written: all of it, or the beginning of it when
            // the board was stopped while bytes were on their way.
            const bool igual =
                p->viva ? p->recibidos == p->escritos : p->escritos.startsWith(p->recibidos);
            if (!igual) {
                qsizetype comun = 0;
                while (comun < p->recibidos.size() && comun < p->escritos.size() &&
                       p->recibidos[comun] == p->escritos[comun]) {
                    ++comun;
                }
                resultado_.violaciones.push_back(
                    {evento_, 'a',
                     QStringLiteral("%1 recibió %2 bytes distintos de los %3 escritos (iguales "
                                    "hasta el %4); recibió: %5; se escribió: %6")
                         .arg(cual)
                         .arg(p->recibidos.size())
                         .arg(p->escritos.size())
                         .arg(comun)
                         .arg(textoOrdenes(leeLinea(p->recibidos).ordenes, 12),
                              textoOrdenes(leeLinea(p->escritos).ordenes, 12))});
            }
            // (a) on the board's own log, and the board's reader counts the same commands.
            const LecturaLinea l = leeLinea(p->recibidos);
            if (!l.error.isEmpty()) {
                resultado_.violaciones.push_back(
                    {evento_, 'a', cual + QStringLiteral(" recibió: ") + l.error});
            } else if (l.aMedias > 0 && p->viva) {
                resultado_.violaciones.push_back(
                    {evento_, 'a',
                     cual + QStringLiteral(
                                " recibió una orden a medias al final (%1 bytes); antes: %2")
                                .arg(l.aMedias)
                                .arg(textoOrdenes(l.ordenes, 6))});
            } else if (l.aMedias == 0) {
                board::FrameParser lectorPlaca;
                lectorPlaca.feed(reinterpret_cast<const uint8_t*>(p->recibidos.constData()),
                                 static_cast<std::size_t>(p->recibidos.size()));
                const uint64_t suyas =
                    lectorPlaca.amplitudeCommands() + lectorPlaca.frequencyCommands();
                if (suyas != l.ordenes.size()) {
                    resultado_.violaciones.push_back(
                        {evento_, 'a',
                         cual + QStringLiteral(": el lector de la placa cuenta %1 órdenes, no %2")
                                    .arg(suyas)
                                    .arg(l.ordenes.size())});
                }
            }
            // (b) once the program has gone: every board still there is at rest.
            if (p->viva && !p->escritos.isEmpty() &&
                (!p->lector.enFrontera() || !terminaEnReposo(p->ordenes, divisor))) {
                resultado_.violaciones.push_back(
                    {evento_, 'b',
                     QStringLiteral("el programa terminó y %1 recibió por último: %2")
                         .arg(cual, textoOrdenes(p->ordenes, 6))});
            }
        }
        compruebaGrabaciones();
        if (resultado_.comoTermino.isEmpty()) {
            resultado_.comoTermino = QStringLiteral("sin terminar");
        }
    }

    // ---------------------------------------------------------------------------------------------
    // The sequence of events

    // Every tick draws the same amount from the seed's stream, whatever it does with it: a replay
    // of a seed fires the same kinds of events in the same order as long as the program gives the
    // same choices.
    void tira() {
        for (uint32_t& t : tirada_) {
            t = static_cast<uint32_t>(azar_());
        }
        usadas_ = 0;
    }
    double azar() {
        const uint32_t t =
            usadas_ < tirada_.size() ? tirada_[usadas_++] : static_cast<uint32_t>(azar_());
        return t / 4294967296.0;
    }
    bool probabilidad(double p) { return azar() < p; }
    int entero(int desde, int hasta) {
        return desde + std::min(hasta - desde, static_cast<int>(azar() * (hasta - desde + 1)));
    }
    template <typename T> T& uno(std::vector<T>& v) {
        return v[static_cast<std::size_t>(entero(0, static_cast<int>(v.size()) - 1))];
    }

    // Delays between events: many within a frame's bytes, some across a whole command (≈140 ms),
    // a few longer.
    int espera() {
        const double r = azar();
        if (r < 0.45) {
            return entero(0, 4);
        }
        if (r < 0.75) {
            return entero(4, 30);
        }
        if (r < 0.95) {
            return entero(30, 160);
        }
        return entero(160, 400);
    }

    void anota(const QString& texto) {
        resultado_.traza
            << QStringLiteral("#%1 %2 ms: %3").arg(evento_).arg(reloj_.elapsed()).arg(texto);
        if (trazaEnVivo_) {
            std::fprintf(stderr, "[traza] %s\n", qPrintable(resultado_.traza.back()));
            std::fflush(stderr);
        }
    }

    void cuenta(const QString& tipo) { ++resultado_.cuenta[tipo]; }

    void tic() {
        if (!enMarcha_ || deteniendo_) {
            return;
        }
        observa();
        compruebaLatidos();
        if (deteniendo_) {
            return;
        }
        tira();
        // The next event is due while this one runs (a dialog it opens included).
        QTimer::singleShot(espera(), this, [this] { tic(); });
        ++evento_;
        resultado_.eventos = evento_;
        if (opciones_.inyeccion && opciones_.eventoInyectado >= 0 &&
            evento_ >= opciones_.eventoInyectado) {
            if (!resultado_.inyectada) {
                late();
                if (opciones_.inyeccion(*this)) {
                    resultado_.inyectada = true;
                    anota(QStringLiteral("inyección"));
                    opciones_.eventos = evento_ + 20;
                    return;
                }
                if (opciones_.soloInyeccion) {
                    anota(QStringLiteral("espera a la inyección"));
                    return;
                }
            } else if (evento_ <= opciones_.eventos) {
                late();
                anota(QStringLiteral("espera tras la inyección"));
                return;
            }
        }
        if (evento_ > opciones_.eventos) {
            eventoFinal();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            eventoConDialogo(modal);
        } else {
            eventoLibre();
        }
    }

    // While a modal dialog is up the user reaches only the dialog.
    void eventoConDialogo(QWidget* modal) {
        const double r = azar();
        if (r < 0.55) {
            late();
            respondeModal(modal);
        } else if (r < 0.57) {
            perdida();
        } else if (r < 0.63) {
            if (hayPlacaMuerta()) {
                reconecta();
            } else {
                late();
                anota(QStringLiteral("espera con «%1» abierto").arg(modal->windowTitle()));
            }
        } else if (r < 0.633) {
            finPorSistema();
        } else {
            late();
            anota(QStringLiteral("espera con «%1» abierto").arg(modal->windowTitle()));
            cuenta(QStringLiteral("espera"));
        }
    }

    void eventoLibre() {
        // A protocol running is now and then stopped by its own button.
        for (frmAdquisicion* v : ventanasAdquisicion()) {
            auto* detener = v->findChild<QPushButton*>(QStringLiteral("cmdDetener"));
            if (v->fntProtocoloEnCurso()) {
                cuenta(QStringLiteral("evento con protocolo"));
            }
            if (v->fntProtocoloEnCurso() && detener != nullptr && detener->isVisible() &&
                probabilidad(0.15)) {
                late();
                anota(QStringLiteral("«Detener» del protocolo de «%1»").arg(v->windowTitle()));
                cuenta(QStringLiteral("detener protocolo"));
                detener->click();
                return;
            }
        }
        // While a window stimulates, its user moves the bars more than anything else.
        const double b = azar();
        const frmVentanaHija* propietaria = principal_->fntSesionPlaca().propietaria();
        if (propietaria != nullptr && b < 0.35 &&
            propietaria->findChild<QScrollBar*>(QStringLiteral("vscAmplitud"))->isEnabled()) {
            late();
            barraAlAzar();
            return;
        }
        const double r = azar();
        if (r < 0.47) {
            late();
            ordenAlAzar();
        } else if (r < 0.78) {
            late();
            barraAlAzar();
        } else if (r < 0.83) {
            late();
            activaAlAzar();
        } else if (r < 0.86) {
            late();
            cruzHija();
        } else if (r < 0.862) {
            late();
            anota(QStringLiteral("cruz de la ventana principal"));
            cuenta(QStringLiteral("cruz principal"));
            principal_->close();
        } else if (r < 0.88) {
            perdida();
        } else if (r < 0.94) {
            if (hayPlacaMuerta()) {
                reconecta();
            } else {
                late();
                anota(QStringLiteral("espera"));
            }
        } else if (r < 0.941) {
            finPorSistema();
        } else {
            late();
            anota(QStringLiteral("espera"));
            cuenta(QStringLiteral("espera"));
        }
    }

    // After the events: the user leaves (by the menu, the toolbar or the close box), answering what
    // is asked at random; when that does not end it after a while, the system ends the program.
    void eventoFinal() {
        if (!enFin_) {
            enFin_ = true;
            finDesde_.start();
            finPorElSistema_ = probabilidad(0.4);
        }
        if (finDesde_.elapsed() > 30000) {
            violacion('f', QStringLiteral("el programa no termina 30 s después de pedírselo"));
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (finPorElSistema_ || intentosSalida_ >= 6 || finDesde_.elapsed() > 8000) {
            if (!finPedido_) {
                finPorSistema();
                return;
            }
        }
        late();
        if (modal != nullptr && modal->isVisible()) {
            respondeModal(modal);
            return;
        }
        if (!principal_->isVisible() || finPedido_) {
            anota(QStringLiteral("espera al final"));
            return;
        }
        ++intentosSalida_;
        cuenta(QStringLiteral("salida"));
        switch (entero(0, 2)) {
        case 0:
            anota(QStringLiteral("Archivo > Salir"));
            principal_->fntOpcion(kTituloArchivo, 10)->trigger();
            break;
        case 1:
            anota(QStringLiteral("botón Salir"));
            principal_->fntBoton(1)->trigger();
            break;
        default:
            anota(QStringLiteral("cruz de la ventana principal"));
            principal_->close();
            break;
        }
    }

    // --- Commands of the menus and the toolbar, as far as the user can reach them ---

    void ordenAlAzar() {
        struct Opcion {
            QAction* accion;
            double peso;
            QString nombre;
        };
        std::vector<Opcion> opciones;
        double total = 0;
        const auto agrega = [&](QAction* a, double peso, const QString& nombre) {
            if (a != nullptr && peso > 0 && !a->isSeparator() && a->isVisible() && a->isEnabled()) {
                opciones.push_back({a, peso, nombre});
                total += peso;
            }
        };
        static const std::map<std::pair<int, int>, double> kPesosMenu = {
            {{kTituloArchivo, 0}, 1.0},           {{kTituloArchivo, 1}, 1.5},
            {{kTituloArchivo, 3}, 0.1},           {{kTituloArchivo, 4}, 0.1},
            {{kTituloArchivo, 5}, 0.15},          {{kTituloArchivo, 7}, 0.5},
            {{kTituloArchivo, 8}, 1.2},           {{kTituloArchivo, 10}, 0.02},
            {{kTituloAccionesAdquisicion, 0}, 3}, {{kTituloAccionesAdquisicion, 1}, 3},
            {{kTituloAccionesAdquisicion, 2}, 2}, {{kTituloAccionesAdquisicion, 3}, 3},
            {{kTituloAccionesHistorico, 0}, 0.3}, {{kTituloAccionesHistorico, 1}, 0.3},
            {{kTituloAccionesHistorico, 2}, 0.3}, {{kTituloAccionesHistorico, 3}, 0.3},
            {{kTituloHerramientas, 0}, 0.4},      {{kTituloHerramientas, 2}, 0.8},
            {{kTituloHerramientas, 4}, 0.3},      {{kTituloAyuda, 0}, 0.1},
            {{kTituloAccionesAdquisicion, kOpcionAnadeMarca}, 0.5},
            {{kTituloAccionesAdquisicion, kOpcionProtocoloGuiado}, 1.5},
            {{kTituloAccionesHistorico, kOpcionListaMarcas}, 0.3},
            {{kTituloHerramientas, kOpcionMideContraccion}, 0.3},
            {{kTituloHerramientas, kOpcionMideTodas}, 0.3},
            {{kTituloArchivo, kOpcionInforme}, 0.1},
        };
        static const std::map<int, double> kPesosBoton = {
            {1, 0.02}, {3, 0.8},  {4, 1.0},  {6, 3},    {7, 3},    {8, 2},    {9, 3},
            {11, 0.6}, {13, 0.3}, {15, 0.3}, {16, 0.3}, {17, 0.3}, {18, 0.3},
        };
        for (const auto& [clave, peso] : kPesosMenu) {
            const auto titulo = static_cast<Titulo>(clave.first);
            QAction* t = principal_->fntTitulo(titulo);
            if (!t->isVisible() || !t->isEnabled()) {
                continue;
            }
            QAction* a = principal_->fntOpcion(titulo, clave.second);
            agrega(a, peso,
                   t->text().remove(QLatin1Char('&')) + QStringLiteral(" > ") +
                       a->text().remove(QLatin1Char('&')).trimmed());
        }
        for (const auto& [n, peso] : kPesosBoton) {
            QAction* b = principal_->fntBoton(n);
            agrega(b, peso, QStringLiteral("botón «%1»").arg(b->toolTip()));
        }
        if (opciones.empty()) {
            anota(QStringLiteral("ninguna orden disponible"));
            return;
        }
        double r = azar() * total;
        const Opcion* elegida = &opciones.back();
        for (const Opcion& o : opciones) {
            if ((r -= o.peso) < 0) {
                elegida = &o;
                break;
            }
        }
        anota(elegida->nombre);
        cuenta(QStringLiteral("orden"));
        QPointer<QAction> accion = elegida->accion;
        accion->trigger();
    }

    std::vector<frmAdquisicion*> ventanasAdquisicion() const {
        std::vector<frmAdquisicion*> v;
        for (QMdiSubWindow* sub : principal_->fntAreaMDI()->subWindowList()) {
            auto* w = qobject_cast<frmAdquisicion*>(sub->widget());
            if (w != nullptr && fntSigueAbierta(w)) {
                v.push_back(w);
            }
        }
        return v;
    }

    // --- The stimulation bars, moved as a hand moves them ---

    void barraAlAzar() {
        std::vector<frmAdquisicion*> ventanas = ventanasAdquisicion();
        if (ventanas.empty()) {
            ordenAlAzar();
            return;
        }
        // Mostly the bars of a window that is stimulating (the ones the user is after), otherwise
        // those of the window in front or of any.
        std::vector<frmAdquisicion*> habilitadas;
        for (frmAdquisicion* v : ventanas) {
            if (v->findChild<QScrollBar*>(QStringLiteral("vscAmplitud"))->isEnabled()) {
                habilitadas.push_back(v);
            }
        }
        auto* activa = qobject_cast<frmAdquisicion*>(principal_->fntVentanaActiva());
        const double r = azar();
        frmAdquisicion* w = !habilitadas.empty() && r < 0.7 ? uno(habilitadas)
                            : activa != nullptr && r < 0.9  ? activa
                                                            : uno(ventanas);
        const char* nombre = probabilidad(0.5) ? "vscAmplitud" : "vscFrecuencia";
        QScrollBar* barra = w->findChild<QScrollBar*>(QString::fromLatin1(nombre));
        if (barra == nullptr) {
            return;
        }
        cuenta(QStringLiteral("barra"));
        const QString quien = QStringLiteral("%1 de «%2» (%3, ajuste %4)")
                                  .arg(QString::fromLatin1(nombre), w->windowTitle(),
                                       barra->isEnabled() ? QStringLiteral("habilitada")
                                                          : QStringLiteral("deshabilitada"))
                                  .arg(fntAjusteBarra(barra));
        switch (entero(0, 5)) {
        case 0: {
            static const std::array<std::pair<Qt::Key, const char*>, 6> kTeclas = {{
                {Qt::Key_Up, "Arriba"},
                {Qt::Key_Down, "Abajo"},
                {Qt::Key_PageUp, "RePág"},
                {Qt::Key_PageDown, "AvPág"},
                {Qt::Key_Home, "Inicio"},
                {Qt::Key_End, "Fin"},
            }};
            const auto& [tecla, texto] = kTeclas[static_cast<std::size_t>(entero(0, 5))];
            anota(QStringLiteral("tecla %1 en ").arg(QString::fromUtf8(texto)) + quien);
            QTest::keyClick(barra, tecla);
            break;
        }
        case 1: {
            const bool sube = probabilidad(0.5);
            anota(QStringLiteral("flecha %1 de ")
                      .arg(sube ? QStringLiteral("▲") : QStringLiteral("▼")) +
                  quien);
            QTest::mouseClick(
                barra, Qt::LeftButton, {},
                parteBarra(barra, sube ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine)
                    .center());
            break;
        }
        case 2: {
            const bool arriba = probabilidad(0.5);
            const QRect pista = parteBarra(barra, arriba ? QStyle::SC_ScrollBarSubPage
                                                         : QStyle::SC_ScrollBarAddPage);
            anota(QStringLiteral("clic en la pista %1 de ").arg(arriba ? "arriba" : "abajo") +
                  quien);
            if (!pista.isEmpty()) {
                QTest::mouseClick(barra, Qt::LeftButton, {}, pista.center());
            }
            break;
        }
        case 3: {
            const int delta = (probabilidad(0.5) ? 120 : -120) * entero(1, 3);
            anota(QStringLiteral("rueda %1 en ").arg(delta) + quien);
            const QPointF punto(barra->width() / 2.0, barra->height() / 2.0);
            QWheelEvent rueda(punto, barra->mapToGlobal(punto), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(barra, &rueda);
            break;
        }
        default: {
            const int dy = entero(-160, 160);
            anota(QStringLiteral("arrastre de %1 px en ").arg(dy) + quien);
            const QPoint desde = parteBarra(barra, QStyle::SC_ScrollBarSlider).center();
            const QPoint hasta(desde.x(), std::clamp(desde.y() + dy, 0, barra->height() - 1));
            QTest::mousePress(barra, Qt::LeftButton, {}, desde);
            for (int i = 1; i <= 3; ++i) {
                QTest::mouseMove(barra,
                                 QPoint(desde.x(), desde.y() + (hasta.y() - desde.y()) * i / 3));
            }
            QTest::mouseRelease(barra, Qt::LeftButton, {}, hasta);
            break;
        }
        }
    }

    void activaAlAzar() {
        QList<QMdiSubWindow*> subs = principal_->fntAreaMDI()->subWindowList();
        subs.removeIf([](QMdiSubWindow* s) { return s->isHidden(); });
        if (subs.isEmpty()) {
            anota(QStringLiteral("ninguna ventana que activar"));
            return;
        }
        QMdiSubWindow* sub = subs[entero(0, static_cast<int>(subs.size()) - 1)];
        anota(QStringLiteral("activa «%1»").arg(sub->windowTitle()));
        cuenta(QStringLiteral("activa"));
        principal_->fntAreaMDI()->setActiveSubWindow(sub);
    }

    void cruzHija() {
        QList<QMdiSubWindow*> subs = principal_->fntAreaMDI()->subWindowList();
        subs.removeIf([](QMdiSubWindow* s) { return s->isHidden(); });
        if (subs.isEmpty()) {
            anota(QStringLiteral("ninguna ventana que cerrar"));
            return;
        }
        QMdiSubWindow* sub = subs[entero(0, static_cast<int>(subs.size()) - 1)];
        anota(QStringLiteral("cruz de «%1»").arg(sub->windowTitle()));
        cuenta(QStringLiteral("cruz"));
        sub->close();
    }

    // --- Dialogs ---

    void respondeModal(QWidget* modal) {
        cuenta(QStringLiteral("respuesta"));
        if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
            const QString texto = caja->text();
            const double r = azar();
            if (r < 0.06) {
                anota(QStringLiteral("Escape en «%1»").arg(texto));
                QTest::keyClick(caja, Qt::Key_Escape);
                return;
            }
            if (r < 0.09) {
                anota(QStringLiteral("cruz de «%1»").arg(texto));
                caja->close();
                return;
            }
            QList<QAbstractButton*> botones = caja->buttons();
            if (botones.isEmpty()) {
                caja->close();
                return;
            }
            QAbstractButton* boton = botones[entero(0, static_cast<int>(botones.size()) - 1)];
            anota(QStringLiteral("«%1» respondido con «%2»").arg(texto, boton->text()));
            if (caja->standardButton(boton) == QMessageBox::Discard) {
                if (auto* w = qobject_cast<frmAdquisicion*>(caja->parentWidget())) {
                    for (Ventana& v : ventanas_) {
                        if (v.ventana == w) {
                            v.noGuardar = fntLeePunteroEscritura(w->iNumeroVentana);
                        }
                    }
                }
            }
            boton->click();
            return;
        }
        auto* dialogo = qobject_cast<QDialog*>(modal);
        if (dialogo == nullptr) {
            anota(QStringLiteral("Escape en «%1»").arg(modal->windowTitle()));
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        QStringList elecciones;
        if (dialogo->objectName() == QStringLiteral("frmProtocoloGuiado")) {
            elecciones << ajustesProtocoloAlAzar(dialogo);
        }
        for (QComboBox* lista : dialogo->findChildren<QComboBox*>()) {
            if (lista->isEnabled() && lista->count() > 0 && probabilidad(0.5)) {
                lista->setCurrentIndex(entero(0, lista->count() - 1));
                elecciones << lista->currentText();
            }
        }
        struct Boton {
            const char* nombre;
            double peso;
        };
        static const std::array<Boton, 3> kBotones = {
            {{"btnAceptar", 6}, {"btnCancelar", 3}, {"cmdOK", 6}}};
        std::vector<std::pair<QAbstractButton*, double>> botones;
        double total = 0;
        for (const Boton& b : kBotones) {
            if (auto* boton = dialogo->findChild<QAbstractButton*>(QString::fromLatin1(b.nombre))) {
                botones.emplace_back(boton, b.peso);
                total += b.peso;
            }
        }
        const QString titulo = dialogo->windowTitle();
        double r = azar() * (total + 1.0);
        for (const auto& [boton, peso] : botones) {
            if ((r -= peso) < 0) {
                anota(QStringLiteral("«%1» (%2) respondido con «%3»")
                          .arg(titulo, elecciones.join(QStringLiteral(", ")), boton->text()));
                boton->click();
                return;
            }
        }
        if (probabilidad(0.5)) {
            anota(QStringLiteral("Escape en «%1»").arg(titulo));
            QTest::keyClick(dialogo, Qt::Key_Escape);
        } else {
            anota(QStringLiteral("cruz de «%1»").arg(titulo));
            dialogo->close();
        }
    }

    // A guided protocol's settings typed at random, small enough for a few steps to run (now and
    // then one a board cannot take, which the dialog refuses); the protocol is chosen with the
    // dialog's other lists.
    QString ajustesProtocoloAlAzar(QDialog* dialogo) {
        const auto escribe = [dialogo](const char* nombre, double valor) {
            if (auto* campo = dialogo->findChild<QLineEdit*>(QString::fromLatin1(nombre))) {
                campo->setText(QString::number(valor, 'g', 6));
            }
        };
        const double amplitud = probabilidad(0.05) ? 30.0 : entero(0, 240) / 10.0;
        escribe("txtInicio", entero(0, 200) / 10.0);
        escribe("txtPaso", entero(5, 60) / 10.0);
        escribe("txtMaxima", 24);
        escribe("txtContracciones", entero(1, 2));
        escribe("txtAmplitudSumacion", amplitud);
        escribe("txtTrenSumacion", entero(1, 8) / 10.0);
        escribe("txtDescanso", entero(0, 8) / 10.0);
        if (auto* lista = dialogo->findChild<QListWidget*>(QStringLiteral("lstFrecuencias"))) {
            for (int i = 0; i < lista->count(); ++i) {
                lista->item(i)->setCheckState(probabilidad(0.08) ? Qt::Checked : Qt::Unchecked);
            }
        }
        escribe("txtAmplitudFatiga", amplitud);
        const int tren = entero(1, 5);
        escribe("txtTrenFatiga", tren / 10.0);
        escribe("txtPeriodo", (tren + entero(0, 5)) / 10.0);
        escribe("txtFraccion", entero(5, 95));
        escribe("txtLimite", entero(1, 8));
        cuenta(QStringLiteral("protocolo"));
        return QStringLiteral("ajustes al azar, amplitud %1 V").arg(amplitud);
    }

    // The open dialog: a recording of this run, a file that is not one, or cancelled.
    QString respondeFichero(const PeticionFichero& peticion) {
        if (peticion.guardar) {
            // A report is written now and then, while the boards go on.
            if (peticion.titulo == QStringLiteral("Informe PDF") && probabilidad(0.5)) {
                anota(QStringLiteral("  informe escrito"));
                return casa_->filePath(QStringLiteral("informe.pdf"));
            }
            return {};
        }
        QStringList grabaciones;
        QDirIterator it(strDirectorioDatos, {QStringLiteral("*.txt")}, QDir::Files);
        while (it.hasNext()) {
            grabaciones << it.next();
        }
        grabaciones.sort();
        const double r = azar();
        QString ruta;
        if (r < 0.6 && !grabaciones.isEmpty()) {
            ruta = grabaciones[entero(0, static_cast<int>(grabaciones.size()) - 1)];
        } else if (r < 0.75) {
            ruta = casa_->filePath(QStringLiteral("nota.txt"));
        }
        anota(QStringLiteral("  diálogo de abrir: %1")
                  .arg(ruta.isEmpty() ? QStringLiteral("cancelado") : QFileInfo(ruta).fileName()));
        return ruta;
    }

    // --- The boards go and come back ---

    bool hayPlacaMuerta() const {
        return std::none_of(placas_.begin(), placas_.end(),
                            [](const auto& p) { return p->puerto == 1 && p->viva; }) ||
               std::none_of(placas_.begin(), placas_.end(),
                            [](const auto& p) { return p->puerto == 2 && p->viva; });
    }

    void perdida() {
        const int puerto = probabilidad(0.75) ? intPuertoSerie : 3 - intPuertoSerie;
        Placa* p = placaViva(puerto);
        if (p == nullptr) {
            late();
            anota(QStringLiteral("la placa de COM%1 ya no está").arg(puerto));
            return;
        }
        const bool matar = probabilidad(0.7);
        anota(QStringLiteral("placa %1 (COM%2) %3")
                  .arg(p->numero)
                  .arg(puerto)
                  .arg(matar ? QStringLiteral("muerta (SIGKILL)")
                             : QStringLiteral("parada (SIGTERM)")));
        cuenta(QStringLiteral("pérdida"));
        paraPlaca(*p, matar);
        late();
    }

    void reconecta() {
        for (int puerto = 1; puerto <= 2; ++puerto) {
            if (placaViva(puerto) == nullptr) {
                if (arrancaPlaca(puerto)) {
                    anota(QStringLiteral("placa %1 conectada en COM%2")
                              .arg(placas_.back()->numero)
                              .arg(puerto));
                    cuenta(QStringLiteral("reconexión"));
                }
                late();
                return;
            }
        }
    }

    // --- The end asked by the system ---

    void finPorSistema() {
        late();
        finPedido_ = true;
        cuenta(QStringLiteral("fin del sistema"));
        const int forma = entero(0, 3);
        static const std::array<std::pair<int, const char*>, 3> kSenales = {
            {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}}};
        if (forma == 3) {
            anota(QStringLiteral("subTerminaPorSistema"));
            principal_->subTerminaPorSistema();
        } else {
            const auto& [senal, nombre] = kSenales[static_cast<std::size_t>(forma)];
            anota(QString::fromLatin1(nombre));
            ::raise(senal);
        }
        if (probabilidad(0.25)) {
            // A second signal while the first is being served: it adds nothing.
            const int senal = kSenales[static_cast<std::size_t>(entero(0, 2))].first;
            QTimer::singleShot(entero(0, 300), this, [this, senal] {
                if (enMarcha_) {
                    anota(QStringLiteral("segunda señal %1").arg(senal));
                    ::raise(senal);
                }
            });
        }
    }

    struct Latido {
        int evento = 0;
        QElapsedTimer reloj;
        qint64 ms = -1;
    };

    inline static Modelo* g_modelo = nullptr;

    Opciones opciones_;
    std::mt19937 azar_;
    std::array<uint32_t, 16> tirada_{};
    std::size_t usadas_ = std::tuple_size_v<decltype(tirada_)>;
    Resultado resultado_;
    QElapsedTimer reloj_;
    std::unique_ptr<QTemporaryDir> casa_;
    std::vector<std::unique_ptr<Placa>> placas_;
    std::unique_ptr<SesionPlaca> sesion_; // the program's board session, as main() makes it
    std::set<int> ajenos_;                // descriptors other than the session's that wrote
    quint64 escritosSesion_ = 0;          // bytes the session's control put on the lines
    std::unique_ptr<frmInicio> inicio_;
    std::unique_ptr<frmMDIPrincipal> principal_;
    std::unique_ptr<SenalesTerminacion> senales_;
    // The port dialog's own serial control, while the dialog lasts.
    QPointer<frmVentanaHija> propietariaVista_;
    Atribucion permitidas_;
    std::vector<Ventana> ventanas_;
    std::vector<Desaparicion> desapariciones_;
    std::deque<Latido> latidos_;
    std::size_t latidoVisto_ = 0;
    int evento_ = 0;
    int lecturasReloj_ = 0;
    int intentosSalida_ = 0;
    int divisorReposo_ = 0;
    const bool trazaEnVivo_ = qEnvironmentVariableIsSet("ORVANTO_TRAZA");
    bool enMarcha_ = false;
    bool deteniendo_ = false;
    bool observando_ = false;
    bool enFin_ = false;
    bool finPorElSistema_ = false;
    bool finPedido_ = false;
    QElapsedTimer finDesde_;
};

} // namespace modelo
