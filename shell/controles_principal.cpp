/*
 * Builds the main window's menus, toolbar and status bar from constant tables, and keeps pointers
 * to them so the main window can later show, hide and enable each one. The constructor creates the
 * three in that order. Each menu item and toolbar button is connected to the caller's Ordenes and
 * passes the item's table index or the button's 1-based number, the same numbers the availability
 * table uses. Separators are stored beside the real items so that indices stay equal to table
 * positions. The window list submenu is rebuilt each time it opens.
 */
#include "shell/controles_principal.h"

#include "shell/imagenes.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <array>
#include <vector>

namespace {

// One menu: nombre names both the QMenu and its title action, titulo is the menu bar text with its
// & accelerator, and nombreOpciones is the prefix of the item object names, as in
// menuArchivoOpciones_3.
struct DefinicionMenu {
    const char* nombre;
    const char* titulo;
    const char* nombreOpciones;
    std::vector<const char*> opciones; // "-" is a separator
};

// Built once on the first call. The row order must be the Titulo order, because subCreaMenus casts
// each row's position to Titulo, and each row's item order gives the indices that the commands
// receive.
const std::array<DefinicionMenu, kNumeroTitulos>& fntDefinicionMenus() {
    static const std::array<DefinicionMenu, kNumeroTitulos> menus = {{
        {"menuArchivo",
         "&Archivo",
         "menuArchivoOpciones",
         {"&Nuevo Experimento", "&Cerrar Experimento", "-", "&Preparar Impresora",
          "P&arámetros de Impresión", "&Imprimir", "-", "&Abrir Experimento", "&Graba Experimento",
          "-", "&Salir", "In&forme PDF…"}},
        {"menuAccionesAquisicion",
         "A&cciones",
         "menuAccionesAdquisicionOpciones",
         {"&Inicia Experimento", "&Detiene Experimento", "&Finaliza Experimento",
          "&Graba e Inicia el Experimento", "-", "Añadir &Marca", "-", "Protocolo G&uiado…"}},
        {"menuAccionesHistorico",
         "A&cciones",
         "menuAccionesHistoricoOpciones",
         {"&Atrás 5 sg ", "A&trás 1 sg ", "&Delante 1sg ", "D&elante 5sg ", "-",
          "Ir a &Marca…"}},
        {"menuHerramientas",
         "&Herramientas",
         "menuHerramientasOpciones",
         {"&Propiedades", "-", "P&uerto Serie: COM2", "-", "&Histórico Experimento", "-",
          "&Calibración…", "-", "&Medir Contracción", "Medir &Todas",
          "&Ajustar Escala"}},
        {"menuVentana", "&Ventana", "menuVentanaOpciones", {"&Ventanas Activas"}},
        {"menuAyuda", "A&yuda", "menuAyudaOpciones", {"&Acerca de ..."}},
    }};
    return menus;
}

struct DefinicionBoton {
    const char* clave;   // empty for none
    const char* consejo; // tooltip; null for a separator
    int imagen;          // 1..14, 0 for a separator
};

// Row n-1 is toolbar button n. Separators take rows too, so the numbers match the button rows of
// the availability table and the n passed to Ordenes::boton.
constexpr std::array<DefinicionBoton, kNumeroBotones> kBotones = {{
    {"salir", "Salir Aplicación", 1},
    {"", nullptr, 0},
    {"nueva", "Nuevo Experimento", 2},
    {"cerrar", "Cierra Experimento", 3},
    {"", nullptr, 0},
    {"inicio", "Inicia el Experimento", 4},
    {"pausa", "Detiene el Experimento", 5},
    {"para", "Finaliza el Experimento", 6},
    {"graba", "Graba e Inicia el Experimento", 7},
    {"", nullptr, 0},
    {"puerto", "Puerto Activo COM2", 9},
    {"", nullptr, 0},
    {"", "Abrir Experimento", 10},
    {"", nullptr, 0},
    {"", "Atrás x 5", 11},
    {"", "Atrás", 12},
    {"", "Delante", 13},
    {"", "Delante x 5", 14},
}};

struct DefinicionPanel {
    const char* clave;
    const char* consejo;
};
// Status bar panels 1..3, numbered as fntPanel numbers them, in left-to-right order.
constexpr std::array<DefinicionPanel, 3> kPaneles = {{
    {"sgsimulacion", "Segundos Experimento"},
    {"muestrassg", "Muestras Segundo"},
    {"librebuffer", "% Libre del Buffer de Grabación"},
}};

} // namespace

// Ordenes is kept for the life of the controls and is called only when a connected action fires.
// Every connection uses the main window as its context, so none outlives it.
ControlesPrincipal::ControlesPrincipal(QMainWindow& ventana, QMdiArea& area,
                                       const QList<QPixmap>& imagenes, Ordenes ordenes)
    : ventana_(ventana), area_(area), ordenes_(std::move(ordenes)) {
    subCreaMenus();
    subCreaBarraHerramientas(imagenes);
    subCreaBarraEstado();
}

void ControlesPrincipal::subCreaMenus() {
    const auto& definicion = fntDefinicionMenus();
    for (int t = 0; t < kNumeroTitulos; ++t) {
        const DefinicionMenu& d = definicion[static_cast<std::size_t>(t)];
        QMenu* menu = ventana_.menuBar()->addMenu(QString::fromUtf8(d.titulo));
        menu->setObjectName(QString::fromUtf8(d.nombre));
        menu->menuAction()->setObjectName(QString::fromUtf8(d.nombre));
        menus_[static_cast<std::size_t>(t)] = menu;
        auto& lista = opciones_[static_cast<std::size_t>(t)];
        // Each entry is pushed to lista, separators included, so lista[i] is item i of the table.
        // The object name carries the same i; for example, the fourth Archivo entry becomes
        // menuArchivoOpciones_3.
        for (std::size_t i = 0; i < d.opciones.size(); ++i) {
            const QString texto = QString::fromUtf8(d.opciones[i]);
            QAction* accion =
                texto == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(texto);
            accion->setObjectName(
                QStringLiteral("%1_%2").arg(QString::fromUtf8(d.nombreOpciones)).arg(i));
            lista.push_back(accion);
            const auto titulo = static_cast<Titulo>(t);
            const int indice = static_cast<int>(i);
            // The Ventana title's single entry opens the window list submenu instead of running a
            // command, so it gets no connection.
            if (titulo != kTituloVentana) {
                QObject::connect(accion, &QAction::triggered, &ventana_,
                                 [this, titulo, indice] { ordenes_.opcion(titulo, indice); });
            }
        }
    }
    // "Informe PDF…" came after the file menu's first items: it keeps the last index and
    // stands beside the printing items.
    menus_[kTituloArchivo]->insertAction(opciones_[kTituloArchivo][6],
                                         opciones_[kTituloArchivo][kOpcionInforme]);
    // "Añadir Marca" also answers its keys while its title is out of the menu bar.
    QAction* marca = opciones_[kTituloAccionesAdquisicion][kOpcionAnadeMarca];
    // Because the action is also added to the main window, Ctrl+M fires from anywhere in the
    // window; whether it fires still follows the action's enabled state, which the availability
    // table sets.
    marca->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    ventana_.addAction(marca);
    // "Ventanas Activas" opens the list of the open child windows; choosing one activates it.
    menuListaVentanas_ = new QMenu(&ventana_);
    menuListaVentanas_->setObjectName(QStringLiteral("menuListaVentanas"));
    opciones_[kTituloVentana][0]->setMenu(menuListaVentanas_);
    QObject::connect(menuListaVentanas_, &QMenu::aboutToShow, &ventana_,
                     [this] { subListaVentanas(); });
}

void ControlesPrincipal::subListaVentanas() {
    // Clearing deletes the actions from the last showing, and their connections with them, before
    // the list is built again.
    menuListaVentanas_->clear();
    const QList<QMdiSubWindow*> lista = area_.subWindowList();
    QMdiSubWindow* activa = area_.currentSubWindow();
    for (int i = 0; i < lista.size(); ++i) {
        // QPointer becomes null if the child window is closed before the action fires, so the
        // action then does nothing instead of activating a deleted window.
        QPointer<QMdiSubWindow> sub = lista[i];
        // Only the first nine entries get an accelerator digit: the fifth window shows as "&5
        // title", the tenth as "10 title".
        const QString prefijo =
            i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        QAction* accion = menuListaVentanas_->addAction(prefijo + sub->windowTitle());
        accion->setCheckable(true);
        accion->setChecked(sub == activa);
        QObject::connect(accion, &QAction::triggered, &ventana_, [this, sub] {
            if (sub) {
                area_.setActiveSubWindow(sub);
            }
        });
    }
    // With no child windows, the menu holds one disabled placeholder so it never opens empty.
    if (lista.isEmpty()) {
        menuListaVentanas_->addAction(QStringLiteral("(ninguna)"))->setEnabled(false);
    }
}

void ControlesPrincipal::subCreaBarraHerramientas(const QList<QPixmap>& imagenes) {
    // The toolbar cannot be moved or floated, and because its view action is made invisible it
    // cannot be hidden from the window's context menu.
    toolBarraHerramientas = ventana_.addToolBar(QStringLiteral("toolBarraHerramientas"));
    toolBarraHerramientas->setObjectName(QStringLiteral("toolBarraHerramientas"));
    toolBarraHerramientas->setMovable(false);
    toolBarraHerramientas->setFloatable(false);
    toolBarraHerramientas->setIconSize(QSize(kLadoImagen, kLadoImagen));
    toolBarraHerramientas->toggleViewAction()->setVisible(false);
    // n counts from 1, as the button numbers do. imagen is also 1-based, so imagenes must hold at
    // least as many pixmaps as the highest imagen in kBotones.
    for (int n = 1; n <= kNumeroBotones; ++n) {
        const DefinicionBoton& d = kBotones[static_cast<std::size_t>(n - 1)];
        QAction* accion = nullptr;
        if (d.consejo == nullptr) {
            accion = toolBarraHerramientas->addSeparator();
        } else {
            const QString consejo = QString::fromUtf8(d.consejo);
            accion = toolBarraHerramientas->addAction(QIcon(imagenes[d.imagen - 1]), consejo);
            accion->setToolTip(consejo);
            QObject::connect(accion, &QAction::triggered, &ventana_,
                             [this, n] { ordenes_.boton(n); });
        }
        // Separators get their clave too, which is empty, and still take their slot in botones_,
        // so fntBoton(n) finds button n.
        accion->setObjectName(QString::fromUtf8(d.clave));
        botones_[static_cast<std::size_t>(n - 1)] = accion;
    }
}

void ControlesPrincipal::subCreaBarraEstado() {
    QStatusBar* barra = ventana_.statusBar();
    barra->setObjectName(QStringLiteral("stBarraEstado"));
    barra->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < kPaneles.size(); ++i) {
        auto* panel = new QLabel(barra);
        panel->setObjectName(QString::fromUtf8(kPaneles[i].clave));
        panel->setToolTip(QString::fromUtf8(kPaneles[i].consejo));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(120);
        // The first panel gets stretch 1 and takes the spare width; the other two have stretch 0
        // and a minimum width of 120.
        barra->addPermanentWidget(panel, i == 0 ? 1 : 0);
        paneles_[i] = panel;
    }
}

// The menu's title action is what shows, hides or disables the whole menu in the menu bar.
QAction* ControlesPrincipal::fntTitulo(Titulo titulo) const {
    return menus_[static_cast<std::size_t>(titulo)]->menuAction();
}

// indice is the table position, separators included, so Archivo's Informe PDF keeps its last index
// even though it is shown beside the printing items.
QAction* ControlesPrincipal::fntOpcion(Titulo titulo, int indice) const {
    return opciones_[static_cast<std::size_t>(titulo)][static_cast<std::size_t>(indice)];
}

// Panels are numbered from 1; any other number, such as 0 or 4, returns null.
QLabel* ControlesPrincipal::fntPanel(int iPanel) const {
    if (iPanel < 1 || iPanel > 3) {
        return nullptr;
    }
    return paneles_[static_cast<std::size_t>(iPanel - 1)];
}
