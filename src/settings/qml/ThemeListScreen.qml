import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Settings

// The route "/settings/themes" ("Designs"): "Kein Design" and one card per registered theme; a
// tap picks it, the screen stays open and is drawn again in the new theme.
Page {
    id: screen

    objectName: "themeListScreen"
    background: Rectangle {
        color: Theme.background
    }

    ThemeListController {
        id: themes
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "themeListBack"
                onClicked: Navigation.back()
                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Label {
                objectName: "themeListTitle"
                Layout.fillWidth: true
                text: themes.title
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textTitle
                font.weight: Font.Bold
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: list.implicitHeight + 2 * Theme.spacingSmall
        clip: true

        ColumnLayout {
            id: list
            y: Theme.spacingSmall
            width: parent.width
            spacing: 0

            NoThemeRow {
                Layout.fillWidth: true
                title: themes.noThemeTitle
                hint: themes.noThemeHint
                selected: themes.noThemeSelected
                onClicked: themes.selectNone()
            }
            Repeater {
                model: themes.themes

                delegate: ThemeCard {
                    required property var modelData

                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingMedium
                    Layout.rightMargin: Theme.spacingMedium
                    Layout.topMargin: Theme.spacingSmall - Theme.spacingTiny / 2
                    Layout.bottomMargin: Theme.spacingSmall - Theme.spacingTiny / 2
                    theme: modelData
                    onClicked: themes.select(modelData.id) // qmllint disable unqualified
                }
            }
        }
    }
}
