// The network pages' form: a wrapping value's row is as tall as its lines at the form's
// width, whatever sizes were asked for before, and the form settles after one extra pass.

#include "views/components/ClippedLabel.h"
#include "views/network/FormLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// A form of a short row, a long identifier that breaks into lines and a field below.
struct Form
{
    Form()
    {
        host = std::make_unique<QWidget>();
        form = new FormLayout(host.get());
        form->setContentsMargins(0, 0, 0, 0);
        form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        form->addRow(new QLabel(QStringLiteral("Device ID")), new QLabel(QStringLiteral("dev-1")));
        value = new ClippedLabel(0);
        value->setFullText(QString(240, u'f'));
        form->addRow(new QLabel(QStringLiteral("指纹")), value);
        field = new QLineEdit;
        form->addRow(new QLabel(QStringLiteral("设备名称")), field);
    }

    std::unique_ptr<QWidget> host;
    FormLayout *form;
    ClippedLabel *value;
    QLineEdit *field;
};

// Counts the layout requests its widget receives.
class LayoutRequests final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

} // namespace

class TestFormLayout final : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheWidthAfterASizeHintQuery_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 900;
        QTest::newRow("narrow") << 420;
    }

    void rowsFollowTheWidthAfterASizeHintQuery()
    {
        QFETCH(int, width);
        Form form;
        // As the card around it measures: the width it lays out at, then its own size hint
        // (a widget's size hint asks its layout's height at the hint's width).
        const int height = form.form->heightForWidth(width);
        form.form->heightForWidth(form.form->sizeHint().width());
        form.form->setGeometry(QRect(0, 0, width, height));

        const QStringList lines = form.value->linesFor(form.value->width());
        QVERIFY(lines.size() > 1);
        QVERIFY2(form.value->height() >= int(lines.size()) * form.value->fontMetrics().lineSpacing(),
                 qPrintable(QString::number(lines.size()) + QStringLiteral(" lines in ")
                            + QString::number(form.value->height()) + QStringLiteral(" px")));
        QVERIFY(form.field->geometry().top() >= form.value->geometry().bottom());
        QVERIFY(form.field->geometry().bottom() < height);
    }

    void settles_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("room for every line") << 400;
        // Given less than it asks for, short rows are not taken for stale ones.
        QTest::newRow("squeezed") << 30;
    }

    void settles()
    {
        QFETCH(int, height);
        Form form;
        form.host->setFixedSize(420, height);
        form.host->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.host.get()));
        form.value->setFullText(QString(300, u'e'));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        LayoutRequests requests;
        form.host->installEventFilter(&requests);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(requests.count, 0);
    }
};

QTEST_MAIN(TestFormLayout)
#include "TestFormLayout.moc"
