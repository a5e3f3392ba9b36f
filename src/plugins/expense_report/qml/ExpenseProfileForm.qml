pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.ExpenseReport
import Vynora.Shared
import Vynora.Ui

// "Stammdaten": the applicant's master data that every report's PDF prints; all optional,
// stored trimmed. A failed save keeps the form open with its input.
Page {
    id: screen

    readonly property ExpenseProfileController controller: profile

    objectName: "expenseProfileForm"
    title: I18n.t("Stammdaten")
    background: Rectangle {
        color: Theme.background
    }

    ExpenseProfileController {
        id: profile
        onSaved: Navigation.back()
    }

    function texts() {
        const values = {};
        for (let i = 0; i < fieldRepeater.count; ++i) {
            const field = fieldRepeater.itemAt(i) as ExpenseProfileField;
            if (field)
                values[field.key] = field.text;
        }
        return values;
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                visible: profile.saving
                running: visible
                implicitWidth: Theme.progressSmall
                implicitHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "expenseProfileSave"
                visible: !profile.saving
                text: I18n.t("Sichern")
                onClicked: profile.save(screen.texts())
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: scroller.width - 2 * Theme.spacingMedium
            x: Theme.spacingMedium
            spacing: Theme.spacingSmall

            Item {
                implicitHeight: Theme.spacingSmall
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: noteRow.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                RowLayout {
                    id: noteRow
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    spacing: Theme.spacingSmall
                    MaterialIcon {
                        // lock
                        codePoint: 0xE897
                        font.pixelSize: Theme.iconSmall
                        color: Theme.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        text: I18n.t("Diese Angaben werden Ende-zu-Ende verschlüsselt gespeichert und automatisch in jede Abrechnung übernommen.")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.textSmall
                        color: Theme.textPrimary
                    }
                }
            }
            Repeater {
                id: fieldRepeater
                model: profile.fields
                delegate: ExpenseProfileField {
                    Layout.fillWidth: true
                }
            }
            Label {
                Layout.fillWidth: true
                text: I18n.t("Alle Felder sind freiwillig. Was leer bleibt, taucht im PDF nicht auf.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
        }
    }
}
