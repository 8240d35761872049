#include "shell/frm_inicio.h"

#include "common/dialogos.h"
#include "common/mod_global.h"
#include "shell/mod_rescate.h"
#include "stimulator/sesion_placa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLockFile>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Folder of the single-instance lock. A runtime folder named by XDG_RUNTIME_DIR is used as it is,
// even when it cannot hold the lock: falling back to another folder would let two copies started in
// the same session miss each other.
QString fntCarpetaEjecucion() {
    QString carpeta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (carpeta.isEmpty()) {
        carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (carpeta.isEmpty()) {
        carpeta = QDir::tempPath();
    }
    return carpeta;
}

// A small picture: a stylised muscle fibre with a force trace, used as the window's icon.
QPixmap fntIcono(int lado) {
    QPixmap imagen(lado, lado);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xc0, 0x39, 0x2b));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(lado * 0.1, lado * 0.3, lado * 0.8, lado * 0.4));
    QPen traza(QColor(0x2e, 0xcc, 0x71), lado / 16.0);
    p.setPen(traza);
    QPainterPath camino;
    camino.moveTo(lado * 0.05, lado * 0.85);
    camino.lineTo(lado * 0.35, lado * 0.85);
    camino.quadTo(lado * 0.45, lado * 0.1, lado * 0.55, lado * 0.6);
    camino.quadTo(lado * 0.65, lado * 0.85, lado * 0.95, lado * 0.85);
    p.drawPath(camino);
    return imagen;
}

// Face of the two picture buttons: a green tick (continue) or a red cross (finish).
QIcon fntIconoBoton(bool aceptar) {
    QPixmap imagen(24, 24);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    if (aceptar) {
        p.setPen(QPen(QColor(0x1e, 0x84, 0x49), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 13), QPointF(10, 18));
        p.drawLine(QPointF(10, 18), QPointF(19, 6));
    } else {
        p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    }
    return QIcon(imagen);
}

// A portrait frame: a plain silhouette.
QLabel* fntRetrato(QWidget* padre) {
    QPixmap imagen(64, 80);
    imagen.fill(QColor(0xec, 0xf0, 0xf1));
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7f, 0x8c, 0x8d));
    p.drawEllipse(QRectF(20, 14, 24, 26));
    p.drawRoundedRect(QRectF(10, 44, 44, 40), 14, 14);
    auto* etiqueta = new QLabel(padre);
    etiqueta->setPixmap(imagen);
    etiqueta->setFrameShape(QFrame::Box);
    return etiqueta;
}

} // namespace

BloqueoInstancia fntBloqueoInstancia() {
    BloqueoInstancia resultado;
    resultado.strCarpeta = fntCarpetaEjecucion();
    auto bloqueo =
        std::make_unique<QLockFile>(resultado.strCarpeta + QStringLiteral("/orvanto.lock"));
    // A lock left behind by a program that died is taken over.
    bloqueo->setStaleLockTime(0);
    if (bloqueo->tryLock(0)) {
        resultado.bloqueo = std::move(bloqueo);
    } else {
        resultado.error = bloqueo->error();
    }
    return resultado;
}

QString fntTextoFalloBloqueo(const BloqueoInstancia& bloqueo) {
    // The lock file does not say why it failed beyond a permission problem; the folder tells the
    // rest.
    const QFileInfo carpeta(bloqueo.strCarpeta);
    QString strMotivo;
    if (!carpeta.exists()) {
        strMotivo = QStringLiteral("la carpeta no existe");
    } else if (!carpeta.isDir()) {
        strMotivo = QStringLiteral("esa ruta no es una carpeta");
    } else if (bloqueo.error == QLockFile::PermissionError) {
        strMotivo = QStringLiteral("no hay permiso para escribir en ella");
    } else {
        strMotivo = QStringLiteral("el sistema no permite crear el archivo");
    }
    return QStringLiteral(
               "Error: no se puede crear el archivo de bloqueo en la carpeta \"%1\": %2. "
               "Sin él no se puede comprobar si el programa ya está en marcha.")
        .arg(QDir::toNativeSeparators(bloqueo.strCarpeta), strMotivo);
}

QString fntPreparaDirectorioDatos(const QString& strEscritorio) {
    const QString practicas = strEscritorio + QStringLiteral("/Prácticas Datos");
    QDir dir;
    if (!dir.exists(practicas)) {
        // A desktop folder that does not exist yet (common on Linux) is created with it.
        dir.mkpath(practicas);
    }
    const QString datos = fntDirectorioDatosDesde(strEscritorio);
    if (!dir.exists(datos)) {
        dir.mkdir(datos);
    }
    return datos;
}

frmInicio::frmInicio(SesionPlaca& sesion, AbrePrincipal abrePrincipal, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), sesion_(sesion),
      abrePrincipal_(std::move(abrePrincipal)) {
    setObjectName(QStringLiteral("frmInicio"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::Panel);
    marco->setFrameShadow(QFrame::Raised);
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->addWidget(marco);

    auto* picIcon = new QLabel(marco);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(fntIcono(48));

    lblTitle = new QLabel(QStringLiteral("Orvanto"), marco);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont fuenteTitulo(QStringLiteral("Arial"), 24, QFont::Bold);
    lblTitle->setFont(fuenteTitulo);

    auto* lblCreditos = new QLabel(QStringLiteral("Prácticas de Fisiología\n"
                                                  "Registro de la contracción muscular\n"
                                                  "y control del estimulador"),
                                   marco);
    lblCreditos->setObjectName(QStringLiteral("lblCreditos"));
    lblCreditos->setAlignment(Qt::AlignCenter);

    auto* linea = new QFrame(marco);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);

    lblVersion = new QLabel(QStringLiteral("Versión 3.2 para Win95/98/NT/XP  2008"), marco);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    comPuertoSerie = new QComboBox(marco);
    comPuertoSerie->setObjectName(QStringLiteral("comPuertoSerie"));
    comPuertoSerie->setEditable(false);

    btnAceptar = new QToolButton(marco);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setToolTip(QStringLiteral("Continuar"));
    btnAceptar->setIcon(fntIconoBoton(true));
    btnAceptar->setIconSize(QSize(24, 24));
    Command1 = new QToolButton(marco);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Finalizar"));
    Command1->setIcon(fntIconoBoton(false));
    Command1->setIconSize(QSize(24, 24));
    connect(btnAceptar, &QToolButton::clicked, this, [this] { btnAceptar_Click(); });
    connect(Command1, &QToolButton::clicked, this, [this] { Command1_Click(); });

    auto* rejilla = new QGridLayout(marco);
    rejilla->addWidget(picIcon, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    rejilla->addWidget(lblTitle, 0, 1, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);
    auto* fila = new QHBoxLayout();
    fila->addWidget(fntRetrato(marco));
    fila->addWidget(lblCreditos, 1);
    fila->addWidget(fntRetrato(marco));
    rejilla->addLayout(fila, 1, 0, 1, 4);
    rejilla->addWidget(linea, 2, 0, 1, 4);
    rejilla->addWidget(lblVersion, 3, 0, 2, 2, Qt::AlignLeft | Qt::AlignBottom);
    rejilla->addWidget(comPuertoSerie, 3, 2, 2, 1, Qt::AlignBottom);
    auto* botones = new QVBoxLayout();
    botones->addWidget(btnAceptar);
    botones->addWidget(Command1);
    rejilla->addLayout(botones, 3, 3, 2, 1);
    rejilla->setColumnStretch(1, 1);
    setFixedSize(sizeHint().expandedTo(QSize(460, 260)));
}

frmInicio::~frmInicio() = default;

bool frmInicio::subCarga() {
    // 1. One instance only; a second one ends at once, silently. A lock that cannot be taken at
    // all is no proof of another instance: that is said, and the program ends with an error.
    BloqueoInstancia bloqueo = fntBloqueoInstancia();
    if (!bloqueo.bloqueo) {
        if (bloqueo.error == QLockFile::LockFailedError) {
            intCodigoSalida_ = 0;
        } else {
            subMensajeError(nullptr, fntTextoFalloBloqueo(bloqueo));
            intCodigoSalida_ = 1;
        }
        return false;
    }
    bloqueo_ = std::move(bloqueo.bloqueo);
    // 2-3. Port list, port and line settings.
    comPuertoSerie->clear();
    comPuertoSerie->addItem(QStringLiteral("COM1"));
    comPuertoSerie->addItem(QStringLiteral("COM2"));
    intPuertoSerie = 2;
    strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
    comPuertoSerie->setCurrentIndex(intPuertoSerie - 1);
    // 4. Divisor table.
    subLlenaTablaDivisores();
    // 5. Folder of the program.
    strRutaAplicacion = QCoreApplication::applicationDirPath();
    // 6-9. Data folder under the desktop; failures are ignored. The machine needs no provisioning:
    // the program ships with its libraries and registers nothing.
    strDirectorioDatos = fntPreparaDirectorioDatos(
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    subCentraEnPantalla(this);
    // 10. Recordings that the last end of the program could not leave in the data folder are told,
    // once, before anything else is shown (only here, past the lock: a second copy started while
    // this one runs never takes the list).
    subAvisaRescate(nullptr);
    return true;
}

void frmInicio::btnAceptar_Click() {
    // The main window's load runs the event loop while it puts the board at rest; a press meanwhile
    // would test a port that the main window now holds.
    if (bEnCurso_) {
        return;
    }
    bool bAbierta = false;
    {
        bEnCurso_ = true;
        const auto fin = qScopeGuard([this] { bEnCurso_ = false; });
        try {
            const int indice = comPuertoSerie->currentIndex();
            intPuertoSerie = indice < 0 ? int16_t{2} : static_cast<int16_t>(indice + 1);
            // Prove that the port exists and is free; nothing is written to the board.
            sesion_.compruebaPuerto();
            abrePrincipal_();
            bAbierta = true;
        } catch (const ErrorSerie& error) {
            PeticionMensaje peticion;
            peticion.padre = this;
            peticion.icono = QMessageBox::Critical;
            peticion.titulo = QStringLiteral("Error");
            peticion.texto = error.textoMensaje();
            peticion.botones = QMessageBox::Ok;
            fntMensaje(peticion);
        }
    }
    if (bAbierta) {
        close();
    }
}

void frmInicio::Command1_Click() {
    if (bEnCurso_) {
        return;
    }
    close();
    QCoreApplication::quit();
}

void frmInicio::closeEvent(QCloseEvent* evento) {
    // Not while the main window is being opened: that work finishes first.
    if (bEnCurso_) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}
