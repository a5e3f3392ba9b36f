pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Tally
import Vynora.Ui

// The create page of a sheet: its name, the channel or section it belongs to. "Speichern" is
// always enabled and closes only with a name and a chosen target.
Page {
    id: page

    required property string spaceId

    signal submitted(var result)
    signal dismissed

    // A fresh form: no name, the channel segment, no target; the places read again.
    function start() {
        form.start();
    }

    objectName: "tallyCreateScreen"
    title: I18n.t("Bierdeckel erstellen")
    background: Rectangle {
        color: Theme.background
    }

    TallyCreateController {
        id: form
        spaceId: page.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "tallyCreateBack"
                contentItem: MaterialIcon {
                    // close
                    codePoint: 0xE5CD
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: page.dismissed()
            }
            Label {
                Layout.fillWidth: true
                text: page.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            Button {
                id: saveButton
                objectName: "tallyCreateSave"
                flat: true
                text: PluginLabels.save()
                contentItem: Label {
                    text: saveButton.text
                    textFormat: Text.PlainText
                    color: Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    const result = form.submit();
                    if (result.name !== undefined)
                        page.submitted(result);
                }
            }
        }
    }

    BusyIndicator {
        objectName: "tallyCreateLoading"
        anchors.centerIn: parent
        visible: form.loading
        running: visible
    }

    Flickable {
        anchors.fill: parent
        visible: !form.loading
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ColumnLayout {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingMedium
            TextField {
                objectName: "tallyCreateName"
                Layout.fillWidth: true
                placeholderText: PluginLabels.name() + " — " + I18n.t("z.B. Stammtisch")
                text: form.name
                onTextEdited: form.name = text
            }
            Label {
                text: PluginLabels.assignTo()
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            RowLayout {
                spacing: Theme.spacingSmall
                Button {
                    objectName: "tallyCreateChannel"
                    text: PluginLabels.channel()
                    checkable: true
                    checked: form.targetType === "channel"
                    onClicked: form.targetType = "channel"
                }
                Button {
                    objectName: "tallyCreateSection"
                    text: PluginLabels.folder()
                    checkable: true
                    checked: form.targetType === "section"
                    onClicked: form.targetType = "section"
                }
            }
            Label {
                objectName: "tallyCreateEmpty"
                Layout.alignment: Qt.AlignHCenter
                visible: form.emptyText !== ""
                text: form.emptyText
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            Repeater {
                model: form.targets
                delegate: RadioDelegate {
                    id: choice
                    required property string key
                    required property string name
                    required property bool selected
                    objectName: "tallyCreateTarget_" + choice.key
                    Layout.fillWidth: true
                    text: choice.name
                    checked: choice.selected
                    onClicked: form.targetId = choice.key
                    contentItem: Label {
                        leftPadding: choice.indicator.width + choice.spacing
                        text: choice.name
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
