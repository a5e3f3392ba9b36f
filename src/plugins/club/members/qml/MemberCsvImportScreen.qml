pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// "Einlesen": the file's columns as cards with their samples and the list column each goes to,
// the heading switch, and the button that writes one member per row while it shows its progress.
Popup {
    id: page

    required property MemberListController controller

    objectName: "memberCsvImportScreen"
    parent: Overlay.overlay
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "memberImportBack"
                    onClicked: page.close()
                    contentItem: MaterialIcon {
                        // arrow_back
                        codePoint: 0xE5C4
                        font.pixelSize: Theme.iconMedium
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Einlesen")
                    font.pixelSize: Theme.textTitle
                    color: Theme.textPrimary
                }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
            clip: true

            ColumnLayout {
                id: content
                x: Theme.spacingLarge
                y: Theme.spacingMedium
                width: parent.width - 2 * Theme.spacingLarge
                spacing: Theme.spacingMedium

                Switch {
                    id: headingSwitch
                    objectName: "memberImportHeading"
                    Layout.fillWidth: true
                    text: I18n.t("Erste Zeile enthält die Überschriften")
                    checked: page.controller.headingRow
                    onToggled: page.controller.headingRow = checked
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Aus: Dann wird auch die erste Zeile als Mitglied übernommen.")
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                MenuSeparator {
                    Layout.fillWidth: true
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Ordne jede Spalte der Datei einer Spalte deiner Liste zu. Was du nicht zuordnest, bleibt aussen vor.")
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                }
                Repeater {
                    model: page.controller.importCards
                    delegate: Pane {
                        id: card
                        required property var modelData
                        objectName: "memberImportCard_" + modelData.index
                        Layout.fillWidth: true
                        background: Rectangle {
                            color: Theme.cardBackground
                            radius: Theme.radiusSmall
                        }
                        ColumnLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: Theme.spacingSmall
                            Label {
                                Layout.fillWidth: true
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.weight: Font.DemiBold
                                color: Theme.textPrimary
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: card.modelData.samples
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                            ComboBox {
                                objectName: "memberImportChoice_" + card.modelData.index
                                Layout.fillWidth: true
                                model: page.controller.importChoices
                                currentIndex: card.modelData.choice
                                onActivated: index => page.controller.mapImportColumn(card.modelData.index, index)
                            }
                        }
                    }
                }
            }
        }

        Label {
            objectName: "memberImportProgress"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            visible: page.controller.importing
            text: page.controller.importProgress
            color: Theme.textSecondary
        }
        Button {
            objectName: "memberImportRun"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            highlighted: true
            enabled: page.controller.importReady
            text: page.controller.importButtonText
            onClicked: page.controller.runImport()
        }
    }
}
