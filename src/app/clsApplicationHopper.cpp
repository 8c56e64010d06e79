/*
 * Turns the hopper-design availability check from the analyses module into RTF text for display.
 * CanDoHopperDesign runs it on the session's series and discards the selection it fills.
 * HopperAvailable runs the check, renders each returned paragraph as one RTF line and can also
 * hand the paragraphs back as a checklist.
 */
#include "app/clsApplication.h"

#include "analyses/modHopperDesign.h"
#include "output/clsRTF.h"

namespace sorvala {

bool clsApplication::CanDoHopperDesign(QString& rtfText, const QString& preText)
{
    HopperSelection dropped;
    return HopperAvailable(HopperSessionSeries(), dropped, rtfText, preText);
}

bool clsApplication::HopperAvailable(const QList<clsSeries*>& source, HopperSelection& selection, QString& rtfText,
                                     const QString& preNote, QList<HopperParagraph>* checklist)
{
    QList<HopperParagraph> paragraphs;
    const bool result = sorvala::HopperAvailable(source, preNote, selection, paragraphs);
    clsRTF rtf;
    for (const HopperParagraph& paragraph : paragraphs) {
        // A break paragraph writes only a line break, and its two text parts are ignored.
        if (paragraph.Break) {
            rtf.RTF_br();
            continue;
        }
        rtf.RTF_WriteLineEx(paragraph.First.Text, paragraph.First.Bold, false, false, 0, paragraph.First.Colour,
                            paragraph.Second.Text, paragraph.Second.Bold, false, false, 0, paragraph.Second.Colour);
    }
    rtfText = rtf.RTFText(18);
    // The paragraphs are moved out only after the RTF has been built, because the loop above still
    // reads them.
    if (checklist)
        *checklist = std::move(paragraphs);
    return result;
}

} // namespace sorvala
