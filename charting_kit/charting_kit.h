// The charting kit: pages of graphs drawn with QCustomPlot, reached through the WG... (static
// graphs, pages, cursors, printing) and WR... (real-time scrolling graphs) routines.
//
// Every object is named by a 32-bit descriptor that is never 0. Every routine is harmless on an
// unknown or stale descriptor: it returns 0 or does nothing. Page fractions are measured from the
// top-left corner of the page.
#pragma once

#include <QString>

#include <cstdint>

class QPainter;
class QRect;
class QRectF;
class QWidget;

// Routine registered with WGSetMouseEventAction: window handle, graph, message, mouse x, mouse y.
using WGRutinaRaton = void (*)(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t x, int32_t y);

// Mouse messages.
inline constexpr int32_t kWmLButtonDown = 513;
inline constexpr int32_t kWmLButtonUp = 514;
inline constexpr int32_t kWmRButtonDown = 516;
inline constexpr int32_t kWmRButtonUp = 517;

// --- Pages ---
int32_t WGCreatePage(const QString& szPageName, QWidget* hWndParent, const QString& szTitle,
                     const QString& szMenu, int32_t a, int32_t b, int32_t lStyle, int32_t c,
                     int32_t d, int32_t e, int32_t f, int32_t g, int32_t* lpStatus);
int32_t WGUpdatePage(int32_t hPage);
int32_t WGClosePage(int32_t hPage);
int32_t WGCleanup(int32_t* lpStatus, int32_t a);

// --- Graphs ---
int32_t WGCreateGraph(int32_t hPage, double x1, double y1, double x2, double y2, int32_t a,
                      int32_t b, int32_t c, int32_t* lpStatus, int32_t* lpArea);
int32_t WGSetPlotArea(int32_t hGraph, int32_t hArea, double x1, double y1, double x2, double y2,
                      int32_t a);
int32_t WGScalePlotArea(int32_t hGraph, double xMin, double yMin, double xMax, double yMax);
int32_t WGSetXYIntercepts(int32_t hGraph, double x, double y);
// Shows a scrolling graph's samples in another unit, in place: every value it holds becomes
// value × dblFactor + dblOffset, and its vertical axis runs from yMin to yMax with a tick every
// dblTick, titled szTitle. Its time axis, the times of its samples and its marks stay as they
// are, and it goes on taking values, now in the new unit. 1 on success; 0 for a static graph.
int32_t WRReexpressScrollGraph(int32_t hGraph, double dblFactor, double dblOffset, double yMin,
                               double yMax, double dblTick, const QString& szTitle);

// --- Axes, text, lines ---
int32_t WGDrawXAxis(int32_t hGraph, int32_t hArea, double dblTick, int32_t a, int32_t b);
int32_t WGDrawYAxis(int32_t hGraph, int32_t hArea, double dblTick, int32_t a, int32_t b);
int32_t WRDrawTimeAxis(int32_t hGraph, double dblTick, int32_t a, int32_t b, int32_t c, int32_t d);
// Font of the texts that follow: kind (2 titles, 5 axis texts), face, points, style.
int32_t WGSetTextByName(int32_t iKind, const QString& szFace, int32_t iPoints, int32_t iStyle);
int32_t WGTitleAxis(int32_t hGraph, int32_t hArea, int32_t hAxis, int32_t a, const QString& szTitle);
int32_t WGTitleGraph(int32_t hGraph, int32_t hArea, const QString& szTitle);
int32_t WGLabelAxis(int32_t hGraph, int32_t hArea, int32_t hAxis, int32_t a, int32_t b, int32_t c,
                    int32_t d, const QString& szFormat);
int32_t WRLabelTimeAxis(int32_t hGraph, int32_t hTimeAxis, int32_t a, int32_t b, int32_t c,
                        int32_t d, int32_t e, int32_t f, double g, int32_t h,
                        const QString& szFormat);
int32_t WRStartTimeLabelsUpdate(int32_t hGraph, int32_t hLabels, int32_t hScroll);
// Line style of the lines that follow: style (0 solid, 2 dotted), width, colour index.
int32_t WGSetLineStyle(int32_t hGraph, int32_t hArea, int32_t iStyle, int32_t iWidth,
                       int32_t iColour);
int32_t WGDrawGrid(int32_t hGraph, int32_t hAxis, int32_t a);
int32_t WRDynGrid(int32_t hGraph, int32_t hAxis, int32_t a, int32_t b);

// --- Data ---
// Copies nCount values from both arrays.
int32_t WGDefineDataSetVB(const QString& szName, const double* pX, const double* pY, int32_t nCount);
int32_t WGLinePlot(int32_t hGraph, int32_t hArea, int32_t hDataSet, int32_t a, int32_t b);
int32_t WRDefineDynDataSet(const QString& szName, int32_t a, const QString& szTitle,
                           const QString& szUnits, int32_t b);
int32_t WRSetScrollGraph(int32_t hGraph, int32_t hDynDataSet, double dblPeriod, double a, int32_t b,
                         int32_t c, const int32_t* pA, const int32_t* pB, const int32_t* pColours);
// Appends one value to a scrolling graph; marks it for the next repaint.
int32_t WRUpdateData(int32_t hDynDataSet, double& dblValue, int32_t hGraph);
// Draws now what has changed on a page since its last repaint, instead of at the page's next
// repaint: for a caller that has just appended a whole batch of values. A page drawn less than
// three quarters of the repaint interval ago is left to its next repaint.
int32_t WRRepaintPageNow(int32_t hPage);
int32_t WRFreeDynDataSet(int32_t hDynDataSet);
int32_t WRDeleteRTGraph(int32_t hGraph);

// --- Mouse and cursors ---
int32_t WGSetProcessMouseEventFlag(bool bProcess);
int32_t WGSetMouseEventAction(int32_t hGraph, int32_t iMessage, int32_t iAction, WGRutinaRaton pRutina);
int32_t WGSetXCursorParams(int32_t a, int32_t b);
int32_t WGStartXCursor(int32_t hwnd, int32_t hXAxis, int32_t hYAxis, int32_t iMessage, int32_t a,
                       int32_t b);
int32_t WGGetMousePos(int32_t hGraph, int32_t hXAxis, int32_t hYAxis, double* pX, double* pY);
int32_t WGGetNearestPointNormalized(int32_t hGraph, double x, double y, int32_t a, double* pX,
                                    double* pY, int32_t* pIndex1, int32_t* pIndex2);
int32_t WGSetDataCursor(int32_t hGraph, int32_t hArea, int32_t a, int32_t hXAxis, int32_t hYAxis,
                        int32_t b, int32_t c, int32_t d, int32_t e);
int32_t WGSetDataCursorVB(int32_t hGraph, int32_t hArea, int32_t a, int32_t iMessage, int32_t b,
                          int32_t hXAxis, int32_t hYAxis, int32_t c, int32_t d, int32_t e, int32_t f);
int32_t WGMoveDataCursor(int32_t hGraph, int32_t hCursor, double x, double y, int32_t a);

// The widget that draws a page's graphs and receives their mouse and wheel events (nullptr for an
// unknown page): a window may watch it for gestures of its own. It goes with its page.
QWidget* WGGetPageWidget(int32_t hPage);
// A pixel of that widget in a graph's units, with the page laid out as it is now. 0 for an unknown
// graph.
int32_t WGPixelToCoords(int32_t hGraph, double px, double py, double* pX, double* pY);
// A graph's plot area in that widget's pixels, with the page laid out as it is now. 0 for an
// unknown graph.
int32_t WGGetPlotArea(int32_t hGraph, QRect* pArea);

// --- Marks ---
// A mark is a dashed vertical line across a graph with, when bShowText, its text at the top of the
// plot area beside the line (on one line, cut to 24 characters with "…"; the whole text is kept).
// Marks end with their graph and page.
// A mark at time x; its descriptor, or 0.
int32_t WGAddMark(int32_t hGraph, double x, const QString& szText, bool bShowText);
// A mark on a scrolling graph at its newest sample (the last value given to WRUpdateData), or
// lngSamplesBack samples before it (the oldest still on the graph when it has fewer); 0 while the
// graph has none. It scrolls with the samples and goes when its sample leaves the graph.
int32_t WRAddMark(int32_t hGraph, const QString& szText, bool bShowText,
                  int32_t lngSamplesBack = 0);
// Takes all the graph's marks off it.
int32_t WGDeleteMarks(int32_t hGraph);

// --- Printing ---
int32_t WGPrinterSetup(QWidget* hWnd);
int32_t WGPrintOptionsDlg();
// Prints the page on the kit's printer: its title, then its graphs, in the look for paper.
int32_t WGPrintPage(int32_t hPage);
// Paints the page as WGPrintPage prints it (its title only when bTitle), as vectors in the look for
// paper, into a rectangle of a caller's active painter (given in that painter's units): the graphs
// keep the proportions they have on the screen, as large as the rectangle allows, centred across it
// from its top, and their texts keep their point size on the painter's device. The screen keeps its
// own look. pPainted, when given, receives the part of the rectangle the page took. 1 on success,
// 0 on an unknown page, an inactive painter or an empty rectangle.
int32_t WGPaintPage(int32_t hPage, QPainter& painter, const QRectF& rect, bool bTitle = true,
                    QRectF* pPainted = nullptr);
