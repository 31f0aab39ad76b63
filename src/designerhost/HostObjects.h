#pragma once

#include "platform/com/QObjectDispatch.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace reportengine {
class Control;
class Report;
class Section;
struct PageMarginsT;
} // namespace reportengine
namespace sarvik2 {
class CBorder;
}

// Automation faces of the report the host shows: the report, its sections and its controls as
// QObjects whose properties are the engine objects' fields (lengths in twips). The QObject bridge
// gives each of them IDispatch and a type, so the designer's property browser can show and edit
// them; every write goes straight to the engine object. Faces do not own what they show: the
// report must outlive them.
namespace designerhost {

// The longest length a report, a section or a control may have: the longer side of the largest
// paper the engine knows (Architect E, 48 inches), named with it. Longer lengths are refused like
// negative ones.
struct LengthLimit {
    int twips;
    QString paper;
};
const LengthLimit& lengthLimit();

// Lengths are refused when negative or beyond lengthLimit(); a margin also when the page set-up it
// makes leaves no room to print (pageSetupFaults). The title is the report's name: it names the
// window and the print jobs, and carries the dispatch id of an object's name, under which the
// property browser's object selector finds the name of an object without a "Name".
class ReportObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "IReport")
    Q_CLASSINFO("DispId:Title", "-2147418112")
    Q_CLASSINFO("Doc:Title", "The report's title, which names its print jobs")
    Q_CLASSINFO("Category:Title", "Misc")
    Q_CLASSINFO("Category:LeftMargin", "Position")
    Q_CLASSINFO("Category:TopMargin", "Position")
    Q_CLASSINFO("Category:RightMargin", "Position")
    Q_CLASSINFO("Category:BottomMargin", "Position")
    Q_CLASSINFO("Category:ReportWidth", "Position")
    Q_PROPERTY(QString Title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(int LeftMargin READ leftMargin WRITE setLeftMargin NOTIFY changed)
    Q_PROPERTY(int TopMargin READ topMargin WRITE setTopMargin NOTIFY changed)
    Q_PROPERTY(int RightMargin READ rightMargin WRITE setRightMargin NOTIFY changed)
    Q_PROPERTY(int BottomMargin READ bottomMargin WRITE setBottomMargin NOTIFY changed)
    Q_PROPERTY(int ReportWidth READ reportWidth WRITE setReportWidth NOTIFY changed)
public:
    explicit ReportObject(reportengine::Report& report, QObject* parent = nullptr);
    reportengine::Report& report() const { return m_report; }

    QString title() const;
    void setTitle(const QString& title);
    int leftMargin() const;
    void setLeftMargin(int twips);
    int topMargin() const;
    void setTopMargin(int twips);
    int rightMargin() const;
    void setRightMargin(int twips);
    int bottomMargin() const;
    void setBottomMargin(int twips);
    int reportWidth() const;
    void setReportWidth(int twips);
    // The report's page set-up was written past this face (the designer's Report Settings): whoever
    // shows the face reads it again.
    void pageSetupWritten() { emit changed(); }

signals:
    void changed();

private:
    bool length(int twips, const QString& what);
    bool margin(float reportengine::PageMarginsT::*which, int twips, const QString& what);
    reportengine::Report& m_report;
};

// A section's name is refused when empty or already a section's or a control's of the report.
class SectionObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "ISection")
    Q_CLASSINFO("Category:Height", "Position")
    Q_CLASSINFO("Category:Visible", "Behavior")
    Q_PROPERTY(QString Name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(int Height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible NOTIFY changed)
public:
    SectionObject(reportengine::Section& section, const reportengine::Report& report, QObject* parent = nullptr);
    reportengine::Section& section() const { return m_section; }

    QString name() const;
    void setName(const QString& name);
    int height() const;
    void setHeight(int twips);
    bool visible() const;
    void setVisible(bool visible);

signals:
    void changed();

private:
    reportengine::Section& m_section;
    const reportengine::Report& m_report;
};

// What every control shows. Font: the control's font, or the report's "Normal" where the control
// names none; writing it gives the control a font of its own, resetting it (a font written as none)
// takes the control back to "Normal". A name is refused when empty or already a section's or a
// control's of the report; Left and Top as the lengths are.
class ControlObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "IControl")
    Q_CLASSINFO("Category:Left", "Position")
    Q_CLASSINFO("Category:Top", "Position")
    Q_CLASSINFO("Category:Width", "Position")
    Q_CLASSINFO("Category:Height", "Position")
    Q_CLASSINFO("Category:Visible", "Behavior")
    Q_CLASSINFO("Category:Font", "Font")
    Q_CLASSINFO("Category:Alignment", "Appearance")
    Q_CLASSINFO("DispId:Font", "-512")
    Q_CLASSINFO("Pages", "{3B2BA313-8187-4E10-B9DE-D2E8D620C403}")
    Q_PROPERTY(QString Name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(int Left READ left WRITE setLeft NOTIFY changed)
    Q_PROPERTY(int Top READ top WRITE setTop NOTIFY changed)
    Q_PROPERTY(int Width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(int Height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible NOTIFY changed)
    Q_PROPERTY(QFont Font READ font WRITE setFont RESET resetFont NOTIFY changed)
    Q_PROPERTY(TextAlign Alignment READ alignment WRITE setAlignment NOTIFY changed)
public:
    enum TextAlign { AlignLeft, AlignCenter, AlignRight };
    Q_ENUM(TextAlign)

    ControlObject(reportengine::Control& control, const reportengine::Report& report, QObject* parent = nullptr);
    ~ControlObject() override;
    reportengine::Control& control() const { return m_control; }

    // The border the designer's border page edits (labels and text fields hand it out as Border):
    // a border object of the designer's library, made on first use and kept beside the report,
    // whose engine prints no borders. Null when it cannot be made.
    com::IDispatch* border() const;
    // The border once it was made; null before.
    const sarvik2::CBorder* keptBorder() const { return m_border; }
    // Told before and after the page changes the border: the control is drawn again.
    Q_INVOKABLE void borderChanging();

    QString name() const;
    void setName(const QString& name);
    int left() const;
    void setLeft(int twips);
    int top() const;
    void setTop(int twips);
    int width() const;
    void setWidth(int twips);
    int height() const;
    void setHeight(int twips);
    bool visible() const;
    void setVisible(bool visible);
    QFont font() const;
    void setFont(const QFont& font);
    void resetFont();
    TextAlign alignment() const;
    void setAlignment(TextAlign alignment);

signals:
    void changed();

protected:
    bool size(int twips, const QString& what);
    reportengine::Control& m_control;
    const reportengine::Report& m_report;

private:
    mutable sarvik2::CBorder* m_border = nullptr;
};

// Labels: their caption, their border, and the output format the designer's page edits. The
// engine has neither (its text field formats through a function), so the face keeps them and the
// printed control does not use them.
class LabelObject : public ControlObject {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "ILabel")
    Q_CLASSINFO("Category:Caption", "Text")
    Q_CLASSINFO("Category:OutputFormat", "Text")
    Q_CLASSINFO("DispId:Border", "-2009")
    Q_CLASSINFO("Interface:{9EBC7B5B-C962-423A-BF24-C8123ADCE84C}", "borderChanging")
    Q_CLASSINFO("Pages", "{3B2BA313-8187-4E10-B9DE-D2E8D620C403};{3056FD59-435C-4528-8812-9CD99FE1C467};{BEFD78F1-4FE7-4DC7-8321-A1218627E81B}")
    Q_PROPERTY(QString Caption READ caption WRITE setCaption NOTIFY changed)
    Q_PROPERTY(com::IDispatch* Border READ border)
    Q_PROPERTY(QString OutputFormat READ outputFormat WRITE setOutputFormat NOTIFY changed)
public:
    using ControlObject::ControlObject;
    QString caption() const;
    void setCaption(const QString& caption);
    QString outputFormat() const { return m_outputFormat; }
    void setOutputFormat(const QString& format);

private:
    QString m_outputFormat;
};

// Text fields, check boxes and barcodes: the field of the record source they show.
class FieldObject : public ControlObject {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "IField")
    Q_CLASSINFO("Category:DataField", "Data")
    Q_CLASSINFO("Doc:DataField", "The field of the record source the control shows")
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField NOTIFY changed)
public:
    using ControlObject::ControlObject;
    QString dataField() const;
    void setDataField(const QString& field);
};

// Text fields: besides their field, their border and the output format the designer's page
// edits, kept by the face as the label's are.
class TextFieldObject : public FieldObject {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "ITextField")
    Q_CLASSINFO("Category:OutputFormat", "Text")
    Q_CLASSINFO("DispId:Border", "-2009")
    Q_CLASSINFO("Interface:{9EBC7B5B-C962-423A-BF24-C8123ADCE84C}", "borderChanging")
    Q_CLASSINFO("Pages", "{3B2BA313-8187-4E10-B9DE-D2E8D620C403};{3056FD59-435C-4528-8812-9CD99FE1C467};{BEFD78F1-4FE7-4DC7-8321-A1218627E81B}")
    Q_PROPERTY(com::IDispatch* Border READ border)
    Q_PROPERTY(QString OutputFormat READ outputFormat WRITE setOutputFormat NOTIFY changed)
public:
    using FieldObject::FieldObject;
    QString outputFormat() const { return m_outputFormat; }
    void setOutputFormat(const QString& format);

private:
    QString m_outputFormat;
};

// Shapes: the colour they are filled with, the one colour the engine's controls have.
class ShapeObject : public ControlObject {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "IShape")
    Q_CLASSINFO("Category:BackColor", "Appearance")
    Q_CLASSINFO("Doc:BackColor", "The colour the shape is filled with")
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor NOTIFY changed)
public:
    using ControlObject::ControlObject;
    QColor backColor() const;
    void setBackColor(const QColor& colour);
};

// The faces of one report: the report's, then each section's followed by its controls', in the
// layout's order. Controls without a face of their own (lines, shapes, data controls) get the
// common one.
class ReportFaces {
public:
    explicit ReportFaces(reportengine::Report& report);
    ~ReportFaces();
    ReportFaces(const ReportFaces&) = delete;
    ReportFaces& operator=(const ReportFaces&) = delete;

    ReportObject* report() const { return m_report.get(); }
    const std::vector<QObject*>& all() const { return m_all; }
    // The face of a section or control by its name (with case); null when there is none.
    QObject* find(const QString& name) const;
    // The face of that control or section; null when it is not one of the report's.
    QObject* faceOf(const reportengine::Control& control) const;
    QObject* faceOf(const reportengine::Section& section) const;

private:
    std::unique_ptr<ReportObject> m_report;
    std::vector<std::unique_ptr<QObject>> m_parts;
    std::vector<QObject*> m_all;
};

} // namespace designerhost
