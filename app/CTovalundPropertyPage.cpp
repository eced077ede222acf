/*
 * Runs the page's OnInitDialog exactly once, on its first show, before the widget's own show
 * handling.
 */
#include "app/CTovalundPropertyPage.h"

CTovalundPropertyPage::CTovalundPropertyPage(QString caption, QWidget* parent)
    : QWidget(parent), caption_(std::move(caption)) {}

void CTovalundPropertyPage::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QWidget::showEvent(event);
}
