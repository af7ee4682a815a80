#pragma once

#include <QFormLayout>

// A form whose rows are as tall as their fields need at the form's width. QFormLayout keeps
// one set of row heights for two cached widths, its size hint's and the last other one, so
// a size-hint query between measuring and laying out leaves the rows of the wrong width:
// a wrapping value then shows one line in a form grown for two.
class FormLayout final : public QFormLayout
{
public:
    using QFormLayout::QFormLayout;

    void setGeometry(const QRect &rect) override;

private:
    // Whether a field that has its height for its width got less.
    bool cutsAField() const;
};
