import QtQuick
import Vynora.Ui

// The probe family's one screen: a text through the translation table.
Item {
    objectName: "probeFamilyScreen"

    Text {
        objectName: "probeFamilyText"
        text: I18n.t("Die Probe ist offen")
    }
}
