/*
 * Runs the open command: it checks the window limit, asks for a text file and the format to read
 * it with, reserves a sample buffer under the current window counter, reads the file into it and
 * gives it to a new history window. ReservaBuffer ties the buffer to the command, so every return
 * before the window exists gives it back; after subEntrega the window owns it. The helpers supply
 * the starting folder, the format the file names and a read-error message that compares that
 * format with the chosen one. The window counters move only after a window has been shown.
 */
#include "history/abrir_experimento.h"

#include "widgets/frm_formato_grabacion.h"
#include "sample_buffer/sample_buffer.h"
#include "history/frm_historico_adquisicion.h"
#include "history/paginas.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <exception>
#include <string>

namespace {

// Holds the buffer reserved for the window being opened until a window takes it over; frees it
// on every road that ends without a window.
class ReservaBuffer {
public:
    explicit ReservaBuffer(int32_t lngManejador) : manejador_(lngManejador) {}
    ~ReservaBuffer() {
        if (reservado_) {
            fntLiberaBuffer(static_cast<int16_t>(manejador_));
        }
    }
    ReservaBuffer(const ReservaBuffer&) = delete;
    ReservaBuffer& operator=(const ReservaBuffer&) = delete;

    // A return of 1 from fntReservaBuffer counts as failure; only a successful reservation arms
    // the destructor, so a failed one is never freed.
    bool fntReserva() {
        reservado_ =
            fntReservaBuffer(manejador_, kCapacidadGrabacion, kMuestrasSegundoGrabacion) != 1;
        return reservado_;
    }
    // The window owns the buffer from now on and frees it when it closes.
    void subEntrega() { reservado_ = false; }

private:
    int32_t manejador_;
    bool reservado_ = false;
};

} // namespace

QString fntCarpetaLecturaFichero() {
    const QString grabaciones = strRutaAplicacion + QStringLiteral("/Grabaciones");
    // The emptiness check matters: with an empty application path the candidate would be
    // "/Grabaciones" at the filesystem root, which must not be chosen.
    if (!strRutaAplicacion.isEmpty() && QFileInfo(grabaciones).isDir()) {
        return grabaciones;
    }
    return strDirectorioDatos;
}

std::optional<QString> fntTextoAntesDeTilde(std::span<const char> szTexto) {
    // When fntTextoDevuelto finds nothing, nothing is passed on, so callers can tell a missing "~"
    // from an empty name.
    const std::optional<std::string> texto = fntTextoDevuelto(szTexto);
    if (!texto) {
        return std::nullopt;
    }
    return QString::fromStdString(*texto);
}

std::optional<FormatoFichero> fntFormatoFichero(const QString& strRuta) {
    std::string puntoDecimal;
    std::string separacion;
    // A return of 1 means the file does not name a format; the output strings are then ignored.
    if (fntLeeFormatoFichero(strRuta.toStdString(), puntoDecimal, separacion) == 1) {
        return std::nullopt;
    }
    return FormatoFichero{QString::fromStdString(puntoDecimal), QString::fromStdString(separacion)};
}

QString fntMensajeErrorLectura(const std::optional<FormatoFichero>& formatoFichero,
                               const FormatoFichero& formatoElegido) {
    QString mensaje = QStringLiteral("Error: Error al leer la simulación");
    // The format is added only when the file names one and it differs from the choice; for
    // example, a file with "," and ";" read as "." and "," gets both values in the message, while
    // an unknown or equal format gives the bare message.
    if (formatoFichero && *formatoFichero != formatoElegido) {
        mensaje += QStringLiteral(". El fichero está grabado con punto decimal \"%1\" y "
                                  "separación \"%2\"")
                       .arg(formatoFichero->strPuntoDecimal, formatoFichero->strSeparacion);
    }
    return mensaje;
}

void subAbrirExperimento(IVentanaPrincipal& principal) {
    QWidget* padre = principal.fntWidget();
    // Checked before any dialog, so hitting the limit reserves nothing and opens nothing.
    if (intVentanasAbiertas >= kMaximoVentanas) {
        subMensajeError(
            padre, QStringLiteral("Error: Se ha superado el número máximo de ventanas abiertas"));
        return;
    }

    try {
        PeticionFichero peticion;
        peticion.padre = padre;
        peticion.guardar = false;
        peticion.titulo = QStringLiteral("Lectura de Fichero de datos");
        peticion.carpetaInicial = fntCarpetaLecturaFichero();
        peticion.filtro = QStringLiteral("(*.txt)");
        const QString strRuta = fntDialogoFichero(peticion);
        if (strRuta.isEmpty()) {
            return; // cancelled: nothing reserved, nothing created
        }

        // The file dialog may have moved the current folder.
        if (!strRutaAplicacion.isEmpty() && QDir(strRutaAplicacion).exists()) {
            QDir::setCurrent(strRutaAplicacion);
        }

        // The dialog offers the format the file names; the user may still choose another.
        const std::optional<FormatoFichero> formatoFichero = fntFormatoFichero(strRuta);
        frmFormatoGrabacion formato(padre);
        formato.setWindowTitle(QStringLiteral("Formato Lectura"));
        if (formatoFichero) {
            formato.strPuntoDecimal = formatoFichero->strPuntoDecimal;
            formato.strSeparacion = formatoFichero->strSeparacion;
        }
        // The answer is acted on only after the reservation, so a cancel still reserves and then
        // frees the buffer through ReservaBuffer's destructor.
        const ResultadoModal resultado = fntEjecutaModal(formato, padre);

        // The buffer is reserved under lngContadorVentanas, which also becomes the new window's
        // handle; since the counter moves only after a window is shown, a failed open reuses the
        // same number next time.
        ReservaBuffer reserva(lngContadorVentanas);
        if (!reserva.fntReserva()) {
            subMensajeError(padre,
                            QStringLiteral("Error: No es posible reservar memoria para grabación"));
            return;
        }
        if (!resultado.sigue() || formato.bSalidaVentana) {
            return; // cancelled, or the program is ending: the reservation is given back
        }

        // Zero-filled, so unfilled text always ends in a NUL.
        std::array<char, kTamanoTextoBuffer> szNombreInterno{};
        std::array<char, kTamanoTextoBuffer> szNombreExterno{};
        const std::string ruta = strRuta.toUtf8().toStdString();
        const std::string puntoDecimal = formato.strPuntoDecimal.toUtf8().toStdString();
        const std::string separacion = formato.strSeparacion.toUtf8().toStdString();
        // The handle is narrowed to int16_t, as ReservaBuffer does when it frees.
        const auto iManejador = static_cast<int16_t>(lngContadorVentanas);
        // A recording without samples opens too: its pages are empty.
        if (fntLeeBufferFichero(iManejador, ruta, puntoDecimal, separacion, szNombreInterno,
                                szNombreExterno) == 1) {
            // The message is built from the file's own format and the one the user picked in the
            // dialog.
            subMensajeError(
                padre, fntMensajeErrorLectura(formatoFichero, {formato.strPuntoDecimal,
                                                               formato.strSeparacion}));
            return;
        }

        const std::optional<QString> externo = fntTextoAntesDeTilde(szNombreExterno);
        const std::optional<QString> interno = fntTextoAntesDeTilde(szNombreInterno);
        // A name without "~" ends the command with no message; the reservation is freed on the way
        // out.
        if (!externo || !interno) {
            return;
        }

        // The document takes the buffer handle, and the window's constructor makes the document
        // its child.
        auto* ventana = new frmHistoricoAdquisicion(new DocumentoGrabacion(iManejador));
        ventana->strNombreExternoAdquisicion = *externo;
        ventana->strNombreInternoAdquisicion = *interno;
        ventana->strRutaFichero = strRuta;
        // Handed over before the window is shown, so leaving this scope no longer frees a buffer
        // the window now uses.
        reserva.subEntrega();
        principal.subMuestraVentanaHija(ventana);

        // Both counters advance only here, after a successful open.
        ++lngContadorVentanas;
        ++intVentanasAbiertas;
    } catch (const std::exception&) {
        // Ends the command silently; the counters keep their values.
    }
}
