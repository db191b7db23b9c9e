#pragma once

#include "browse/subject_cursors.h"
#include "catalogue/phrase_catalogue.h"
#include "marks/mark_pools.h"
#include "platform/control_table.h"

#include <QWidget>

#include <optional>

namespace quorvel {

// The main window. Constructing it loads it: the controls are built from
// the layout table and the load step runs before anything is shown.
class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1();

    const platform::Controls& controls() const { return controls_; }
    const PhraseCatalogue& catalogue() const { return *catalogue_; }
    const SubjectCursors& cursors() const { return cursors_; }

    // One click of either button of subject s.
    void AdvanceSubject(int subject);
    void ShowEntry(int subject, int entry);
    void HideAllMarks();
    void PlaceMark(const MarkPlacement& placement);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void connectEvents();
    void sayEnglish();
    void sayPolish();
    void openInstructions();
    void describePolishText();

    platform::Controls controls_;
    MarkPools marks_;
    SubjectCursors cursors_;
    std::optional<PhraseCatalogue> catalogue_;
};

} // namespace quorvel
