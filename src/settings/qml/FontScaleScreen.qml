import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Settings

// The text size sheet: its own working value, a preview in that size, a slider from 80 % to
// 150 % in steps of 10 % whose drag's end stores the size, and "Zurücksetzen".
Drawer {
    id: sheet

    required property var texts

    objectName: "fontScaleSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingXLarge
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.cardBackground
    }

    FontScaleController {
        id: scale
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spacingXLarge
        spacing: Theme.spacingLarge

        SheetHandle {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
        }
        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: sheet.texts.fontScale
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textSheetTitle
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "fontScalePercent"
                text: scale.percentText
                textFormat: Text.PlainText
                color: Theme.primary
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
            }
        }
        // The preview: the working value in place of the app's scale.
        Rectangle {
            objectName: "fontScalePreview"
            Layout.fillWidth: true
            implicitHeight: preview.implicitHeight + 2 * Theme.spacingLarge
            color: Theme.background
            border.width: Theme.settingsDividerWidth
            border.color: Theme.divider
            radius: Theme.settingsCardRadius

            Column {
                id: preview
                anchors.fill: parent
                anchors.margins: Theme.spacingLarge
                spacing: Theme.spacingTiny

                Label {
                    width: parent.width
                    text: sheet.texts.textPreview
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.settingsPreviewText / Theme.textScale * scale.working
                }
                Label {
                    width: parent.width
                    text: sheet.texts.textPreviewSmall
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textRowSubtitle / Theme.textScale * scale.working
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Label {
                text: "A"
                color: Theme.textPrimary
                font.pixelSize: Theme.settingsSmallA
            }
            Slider {
                id: slider
                objectName: "fontScaleSlider"
                Layout.fillWidth: true
                from: 0.8
                to: 1.5
                stepSize: 0.1
                snapMode: Slider.SnapAlways
                value: scale.working
                onMoved: scale.move(slider.value)
                onPressedChanged: {
                    if (!slider.pressed)
                        scale.commit(slider.value);
                }
                ToolTip.visible: slider.pressed
                ToolTip.text: scale.percentText
            }
            Label {
                text: "A"
                color: Theme.textPrimary
                font.pixelSize: Theme.settingsLargeA
            }
        }
        Button {
            objectName: "fontScaleReset"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            text: sheet.texts.reset
            enabled: scale.resetEnabled
            onClicked: scale.reset()
        }
    }
}
