#include "TitledColumn.h"

#include "BaseForm.h"
#include "TitleBar.h"

#include <QVBoxLayout>

TitledColumn TitledColumn::make(BaseForm* form, const char* titleBarName, const QString& title,
                                int bottomMargin) {
    form->resize(400, 500);
    QWidget* central = form->centralWidget();
    TitledColumn made;
    made.column = new QVBoxLayout(central);
    made.column->setSpacing(6);
    made.column->setContentsMargins(9, 6, 9, bottomMargin);
    made.titleBar = new TitleBar(central);
    made.titleBar->setObjectName(QString::fromLatin1(titleBarName));
    made.titleBar->setText(title);
    made.titleBar->setMinimumHeight(24);
    made.column->addWidget(made.titleBar);
    return made;
}
