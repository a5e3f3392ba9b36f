import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Elements
import Vynora.Settings

// The language picker: one row per language with its flag, the language in force checked. A tap
// closes the sheet first; another language is then stored.
Drawer {
    id: sheet

    required property SettingsScreenController controller

    objectName: "languagePicker"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingMedium
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.cardBackground
    }

    // The languages as they were when the sheet opened.
    property var languages: []
    onAboutToShow: languages = controller.languages

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingMedium
        spacing: 0

        SheetHandle {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            Layout.bottomMargin: Theme.spacingSmall
        }
        Repeater {
            model: sheet.languages

            delegate: ItemDelegate {
                id: entry

                required property var modelData

                objectName: "languageRow_" + entry.modelData.code
                Layout.fillWidth: true
                onClicked: {
                    sheet.close(); // qmllint disable unqualified
                    sheet.controller.pickLanguage(entry.modelData.code); // qmllint disable unqualified
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingLarge

                    Label {
                        text: entry.modelData.flag
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.settingsFlagLarge
                    }
                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData.name
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    MaterialIcon {
                        objectName: "languageCheck"
                        visible: entry.modelData.current
                        // check
                        codePoint: 0xE5CA
                        color: Theme.primary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }
        }
    }
}
