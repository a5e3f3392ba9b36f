pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.GroupCash
import Vynora.Plugins
import Vynora.Shared

// "Gruppenkasse erstellen": the name, one chip per currency, the channel or section segment and
// the target's radio rows. "Speichern" does nothing until a name and a target are chosen.
Page {
    id: page

    required property string spaceId
    readonly property GroupCashBoxEditorController controller: form

    signal dismissed
    signal saved(var result)

    objectName: "groupCashBoxEditor"
    title: GroupCashWords.of("createBox")
    background: Rectangle {
        color: Theme.background
    }

    GroupCashBoxEditorController {
        id: form
        spaceId: page.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "groupCashBoxEditorBack"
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
            ToolButton {
                objectName: "groupCashBoxEditorSave"
                text: PluginLabels.save()
                palette.buttonText: Theme.primary
                onClicked: {
                    const result = form.submit();
                    if (Object.keys(result).length > 0)
                        page.saved(result);
                }
            }
        }
    }

    BusyIndicator {
        objectName: "groupCashBoxEditorLoading"
        anchors.centerIn: parent
        visible: form.loading
        running: visible
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !form.loading
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ColumnLayout {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroller.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall
            Label {
                text: PluginLabels.name()
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            TextField {
                objectName: "groupCashBoxEditorName"
                Layout.fillWidth: true
                placeholderText: "z.B. Wochenendtrip"
                text: form.name
                onTextEdited: form.name = text
            }
            SectionCaption {
                Layout.topMargin: Theme.spacingMedium
                text: GroupCashWords.of("currency")
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Repeater {
                    model: form.currencies
                    delegate: Button {
                        id: chip
                        required property string modelData
                        objectName: "groupCashCurrency_" + chip.modelData
                        text: chip.modelData
                        checkable: true
                        checked: form.currency === chip.modelData
                        highlighted: chip.checked
                        onClicked: form.currency = chip.modelData
                    }
                }
            }
            SectionCaption {
                Layout.topMargin: Theme.spacingMedium
                text: PluginLabels.assignTo()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Button {
                    objectName: "groupCashSegmentChannel"
                    Layout.fillWidth: true
                    text: PluginLabels.channel()
                    checkable: true
                    checked: form.targetType === "channel"
                    highlighted: checked
                    onClicked: form.targetType = "channel"
                }
                Button {
                    objectName: "groupCashSegmentSection"
                    Layout.fillWidth: true
                    text: PluginLabels.folder()
                    checkable: true
                    checked: form.targetType === "section"
                    highlighted: checked
                    onClicked: form.targetType = "section"
                }
            }
            Label {
                objectName: "groupCashBoxEditorEmpty"
                Layout.alignment: Qt.AlignHCenter
                visible: form.emptyText !== ""
                text: form.emptyText
                textFormat: Text.PlainText
                color: Theme.textSecondary
            }
            Repeater {
                model: form.targets
                delegate: RadioDelegate {
                    id: target
                    required property string key
                    required property string name
                    required property bool selected
                    objectName: "groupCashTarget_" + target.key
                    Layout.fillWidth: true
                    text: target.name
                    checked: target.selected
                    onClicked: form.targetId = target.key
                }
            }
        }
    }
}
